/*
 * Prints the assembler's banner to standard output and returns 0, whatever the arguments.
 */
#include "asm/driver.hpp"

#include <cstdio>

#include "common/banner.hpp"

namespace kcore {

int run(std::vector<std::string> args) {
    (void)args;
    vsx::print_banner(stdout, vsx::tool_version("VSX-5630 Family Assembler", "2.0"));
    return 0;
}

}  // namespace kcore
