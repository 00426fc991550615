/*
 * Prints the builder's version banner on standard output and returns 0, whatever the arguments.
 */
#include "build/driver.hpp"

#include <cstdio>

#include "common/banner.hpp"

namespace kbuild {

int run(std::vector<std::string> args) {
    (void)args;
    vsx::print_banner(stdout, vsx::tool_version("VSX-5630 Family Builder", "3.2"));
    return 0;
}

}  // namespace kbuild
