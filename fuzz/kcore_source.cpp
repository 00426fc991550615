// A source module m.dsp, assembled as given and with a listing (-l; the
// listing reads the expanded text too, so m.app is then a copy of the
// source). The three object files must all be there after status 0 and all
// be gone after any other status.

#include "kcore/driver.hpp"
#include "harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    std::string_view source = fuzz::as_text(data, size);
    for (bool listing : {false, true}) {
        auto inside = dir.reset();
        dir.write("m.dsp", source);
        std::vector<std::string> args{"kcore", "m"};
        if (listing) {
            dir.write("m.app", source);
            args.insert(args.begin() + 1, "-l");
        }
        int status = fuzz::run_program(dir, "kcore", [&] { return kcore::run(args); });
        for (const char* object : {"m.obj", "m.cde", "m.int"})
            if (dir.exists(object) != (status == 0))
                fuzz::finding("object file", std::string(object) + (status == 0 ? " missing" : " left") +
                                                 " after status " + std::to_string(status));
    }
    return 0;
}
