// kmac's command line, one argument per line, run beside a few inputs: a
// clean one, one with errors, one that includes another, and one in a
// subdirectory.

#include "harness.hpp"
#include "kmac/driver.hpp"

namespace {

constexpr std::string_view clean = ".MACRO twice(%1); %1 %1 .ENDMACRO;\n.CONST n = 4;\ntwice(nop); ax0 = n;\n";
constexpr std::string_view faulty = ".LOCAL\n.INCLUDE missing;\n";
constexpr std::string_view including = "start .INCLUDE <a.inc>; end\n";
constexpr std::string_view included = "from a\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    auto inside = dir.reset();
    dir.write("prog.cpp", clean);
    dir.write("bad.cpp", faulty);
    dir.write("main.cpp", including);
    dir.write("a.inc", included);
    dir.write("sub.v2/x.cpp", clean);

    std::vector<std::string> args = fuzz::argument_lines(fuzz::as_text(data, size));
    args.insert(args.begin(), "kmac");
    fuzz::run_program(dir, "kmac", [&] { return kmac::run(args); });
    return 0;
}
