// A list file given with -i: object names, one a line, quoted or not, a boot
// page after a tab. Two small objects a.obj and b.obj are there to be named;
// every name is kept inside the scratch directory.

#include "harness.hpp"
#include "common/signal_cleanup.hpp"
#include "klink/driver.hpp"

namespace {

constexpr std::string_view architecture =
    "$BOARD \n"
    "$MMAP0 \n"
    "$VSX5631 \n"
    "$0000 07FF pamCODE t\n"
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
    auto inside = dir.reset();
    dir.write("563x.ach", architecture);
    for (const char* name : {"a", "b"}) {
        dir.write(std::string(name) + ".obj", "$m.i,d,rA" + std::string(name) + " \n$m.o,l0010 \n$ \n");
        dir.write(std::string(name) + ".cde", "$m.o,l0000 \n$ \n");
        dir.write(std::string(name) + ".int", "$m.o,l0000 \n$ \n");
    }
    dir.write("in.lst", fuzz::confine_lines(fuzz::as_text(data, size)));
    std::vector<std::string> args{"klink", "-i", "in.lst"};
    fuzz::run_program(dir, "klink", [&] { return klink::run(args); });
    check_leftovers(dir);
    return 0;
}
