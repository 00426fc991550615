// An expanded file with its line markers (#include/#endinclude, #macro/
// #endmacro, #const, #N "name"): the text before the first NUL byte is
// x.app, the next piece the source x.dsp the listing quotes, the rest inc.h,
// which include markers may name. Assembled with a listing that shows every
// include and macro level (-l -i -m 9). The object files must all be there
// after status 0 and all be gone after any other status.

#include "kcore/driver.hpp"
#include "harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    std::vector<std::string_view> pieces = fuzz::split_pieces(fuzz::as_text(data, size), std::string_view("\0", 1), 3);
    auto inside = dir.reset();
    dir.write("x.app", pieces[0]);
    dir.write("x.dsp", pieces[1]);
    dir.write("inc.h", pieces[2]);
    std::vector<std::string> args{"kcore", "-l", "-i", "-m", "9", "x"};
    int status = fuzz::run_program(dir, "kcore", [&] { return kcore::run(args); });
    for (const char* object : {"x.obj", "x.cde", "x.int"})
        if (dir.exists(object) != (status == 0))
            fuzz::finding("object file",
                          std::string(object) + (status == 0 ? " missing" : " left") + " after status " + std::to_string(status));
    return 0;
}
