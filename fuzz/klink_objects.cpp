// One object triple: the text before the first NUL byte is m.obj, the next
// piece m.cde and the rest m.int, linked against a small fixed architecture
// file with the executable named (-e), a symbol file (-g) and a map (-x).

#include "harness.hpp"
#include "common/signal_cleanup.hpp"
#include "klink/driver.hpp"

namespace {

constexpr std::string_view architecture =
    "$BOARD \n"
    "$MMAP0 \n"
    "$VSX5631 \n"
    "$0000 07FF pamCODE t\n"
    "$0800 0FFF padPDATA t\n"
    "$3000 37FF dadDATA t\n"
    "$3800 3800 dapPORTA t\n"
    "$3C00 3CFF dodDROM t\n"
    "$0000 07FF bomBOOT t\n"
    "$\n";

// What a link leaves behind: no temporary output beside the outputs (their
// names start "tmpx") and no path still registered for the signal cleanup.
void check_leftovers(const fuzz::scratch& dir) {
    for (const std::string& name : dir.files())
        if (name.rfind("tmpx", 0) == 0 || name.find("/tmpx") != std::string::npos)
            fuzz::finding("half-written output", "klink left " + name);
    if (vsx::registered_cleanup_count() != 0) fuzz::finding("cleanup list", "klink left paths registered");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    std::vector<std::string_view> pieces = fuzz::split_pieces(fuzz::as_text(data, size), std::string_view("\0", 1), 3);
    auto inside = dir.reset();
    dir.write("563x.ach", architecture);
    dir.write("m.obj", pieces[0]);
    dir.write("m.cde", pieces[1]);
    dir.write("m.int", pieces[2]);
    std::vector<std::string> args{"klink", "m.obj", "-e", "out", "-g", "-x"};
    fuzz::run_program(dir, "klink", [&] { return klink::run(args); });
    check_leftovers(dir);
    return 0;
}
