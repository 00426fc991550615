// An architecture file 563x.ach, read for a link of one small fixed module
// with a code and a data segment.

#include "harness.hpp"
#include "klink/driver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    auto inside = dir.reset();
    dir.write("563x.ach", fuzz::as_text(data, size));
    dir.write("a.obj", "$m.i,d,rAA \n$m.o,l0010 \n$ \n");
    dir.write("a.cde", "");
    dir.write("a.int", "");
    std::vector<std::string> args{"klink", "a.obj", "-x"};
    fuzz::run_program(dir, "klink", [&] { return klink::run(args); });
    return 0;
}
