/*
 * Prints the assembler driver's version banner on standard output and returns 0, whatever the
 * arguments.
 */
#include "asmdrv/driver.hpp"

#include <cstdio>

#include "common/banner.hpp"

namespace kasm {

int run(std::vector<std::string> args) {
    (void)args;
    vsx::print_banner(stdout, vsx::tool_version("VSX-5630 Family Assembler Driver", "2.3"));
    return 0;
}

}  // namespace kasm
