// kmac's input: the text before the first NUL byte is main.cpp, the rest is
// a.inc, the file a ".INCLUDE <a.inc>;" statement reads. Each input runs as
// given and case-sensitive (-c). The output stays, also after errors.
//
// Includes nest ten deep with no limit on their count, so a file that
// includes itself twice is read 2^10 times: such include bombs, and reading
// main.cpp or the output main.app while it is written, are skipped, since
// they only measure patience.

#include "harness.hpp"
#include "macro/driver.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silence_console();
    return 0;
}

namespace {

std::size_t count_of(std::string_view text, std::string_view word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    auto [main_text, included] = fuzz::split_once(fuzz::as_text(data, size), std::string_view("\0", 1));
    if (count_of(main_text, "main.") + count_of(included, "main.") > 0 || count_of(included, "a.inc") > 1) return -1;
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
