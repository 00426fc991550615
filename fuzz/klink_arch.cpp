// An architecture file 563x.ach, read for a link of one small fixed module
// with a code and a data segment.

#include "harness.hpp"
#include "common/signal_cleanup.hpp"
#include "klink/driver.hpp"

namespace {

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
    dir.write("563x.ach", fuzz::as_text(data, size));
    dir.write("a.obj", "$m.i,d,rAA \n$m.o,l0010 \n$ \n");
    dir.write("a.cde", "$m.o,l0000 \n$ \n");
    dir.write("a.int", "$m.o,l0000 \n$ \n");
    std::vector<std::string> args{"klink", "a.obj", "-x"};
    fuzz::run_program(dir, "klink", [&] { return klink::run(args); });
    check_leftovers(dir);
    return 0;
}
