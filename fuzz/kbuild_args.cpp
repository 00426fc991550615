// kbuild's command line, one argument per line, run beside a clean
// description, a faulty one and one in a subdirectory. A failed run must not
// leave an architecture file behind.

#include "kbuild/driver.hpp"
#include "harness.hpp"

namespace {

constexpr std::string_view clean = ".SYSTEM board;\n.VSX5631;\n.SEG/PM/RAM/ABS=0/CODE code[h#100];\n"
                                   ".SEG/DM/RAM/ABS=0 data[16];\n.PORT/DM/ABS=h#3A00 rx;\n.ENDSYS;\n";
constexpr std::string_view faulty = ".SYSTEM bad;\n.SEG/PM/RAM/ABS=0 code[16];\n.SEG/PM/RAM/ABS=8 code[16];\n.ENDSYS;\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    auto inside = dir.reset();
    dir.write("board.sys", clean);
    dir.write("bad.sys", faulty);
    dir.write("sub.v2/x.sys", clean);
    dir.write("empty.sys", {});

    std::vector<std::string> args = fuzz::argument_lines(fuzz::as_text(data, size));
    args.insert(args.begin(), "kbuild");
    int status = fuzz::run_program(dir, "kbuild", [&] { return kbuild::run(args); });
    if (status != 0)
        for (const std::string& name : dir.files())
            if (name.ends_with(".ach"))
                fuzz::finding("architecture file", name + " left after status " + std::to_string(status));
    return 0;
}
