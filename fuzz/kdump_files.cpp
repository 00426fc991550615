// One file of any kind kdump reads (object, code, initialisation, library,
// image, symbol file), dumped as text under each object extension and as
// JSON, and once more with itself as the symbol file; then drawn as a memory
// picture, as the image and as the architecture file of a small good image.

#include "harness.hpp"
#include "kdump/driver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    auto inside = dir.reset();
    std::string_view text = fuzz::as_text(data, size);
    for (const char* name : {"x.obj", "x.cde", "x.int"}) dir.write(name, text);
    dir.write("good.exe", "\x1B\x1Bi\n@PA\n0000\n18000F\n#1230018000F\n\x1B\x1Bo\n");
    dir.write("good.ach", "$B \n$VSX5631 \n$0000 07FF pamCODE t\n$\n");
    std::FILE* null = std::fopen("/dev/null", "w");
    if (!null) fuzz::finding("kdump", "cannot open /dev/null");
    const std::vector<std::vector<std::string>> runs{{"kdump", "x.obj"},
                                                     {"kdump", "x.cde"},
                                                     {"kdump", "--json", "x.int"},
                                                     {"kdump", "-s", "x.obj", "x.obj"},
                                                     {"kdump", "--svg", "x.svg", "x.obj", "-a", "good.ach", "-s", "x.obj"},
                                                     {"kdump", "--svg", "x.svg", "good.exe", "-a", "x.obj"}};
    for (const std::vector<std::string>& args : runs)
        fuzz::run_program(dir, "kdump", [&] { return kdump::run(args, null, null); });
    std::fclose(null);
    return 0;
}
