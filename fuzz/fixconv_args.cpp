// fixconv's arguments, one per line of the input.

#include <cstdio>

#include "fixconv/fixconv.hpp"
#include "harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Opened once and kept open for the whole process, before run_program takes its first
    // descriptor reading, so it never counts as a leak.
    static std::FILE* null = std::fopen("/dev/null", "w");
    std::vector<std::string> args = fuzz::argument_lines(fuzz::as_text(data, size));
    args.insert(args.begin(), "fixconv");
    fuzz::run_program("fixconv", [&] { return fixconv::run(args, null, null); });
    return 0;
}
