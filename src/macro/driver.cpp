/*
 * Prints the preprocessor's banner on standard output and returns 0, whatever arguments it
 * receives.
 */
#include "macro/driver.hpp"

#include <cstdio>

#include "common/banner.hpp"

namespace kmac {

int run(std::vector<std::string> args) {
    (void)args;
    vsx::print_banner(stdout, vsx::tool_version("VSX-5630 Family Assembler Preprocessor", "1.3"));
    return 0;
}

}  // namespace kmac
