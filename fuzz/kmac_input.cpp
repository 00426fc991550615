// kmac's input: the text before the first NUL byte is main.cpp, the rest is
// a.inc, the file a ".INCLUDE <a.inc>;" statement reads. Each input runs as
// given and case-sensitive (-c). The output stays, also after errors.
//
// Includes nest ten deep with no limit on their count, so a file that
// includes itself twice is read 2^10 times: such include bombs, and reading
// main.cpp or the output main.app while it is written, are skipped, since
// they only measure patience.

#include "harness.hpp"
#include "kmac/driver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    auto [main_text, included] = fuzz::split_once(fuzz::as_text(data, size), std::string_view("\0", 1));
    if (fuzz::count_of(main_text, "main.") + fuzz::count_of(included, "main.") > 0 || fuzz::count_of(included, "a.inc") > 1) return -1;
    for (bool case_sensitive : {false, true}) {
        auto inside = dir.reset();
        dir.write("main.cpp", main_text);
        dir.write("a.inc", included);
        std::vector<std::string> args{"kmac", "main"};
        if (case_sensitive) args.insert(args.begin() + 1, "-c");
        fuzz::run_program(dir, "kmac", [&] { return kmac::run(args); });
        if (!dir.exists("main.app")) fuzz::finding("output", "main.app missing after the run");
    }
    return 0;
}
