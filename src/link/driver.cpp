/*
 * Prints the linker's banner on standard output and returns 0, whatever arguments it receives.
 */
#include "link/driver.hpp"

#include <cstdio>

#include "common/banner.hpp"

namespace klink {

int run(std::vector<std::string> args) {
    (void)args;
    vsx::print_banner(stdout, vsx::tool_version("VSX-5630 Family Linker", "3.2"));
    return 0;
}

}  // namespace klink
