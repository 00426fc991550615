// One file of any kind kdump reads (object, code, initialisation, library,
// image, symbol file), dumped as text under each object extension and as
// JSON, and once more with itself as the symbol file.

#include "harness.hpp"
#include "kdump/driver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    auto inside = dir.reset();
    std::string_view text = fuzz::as_text(data, size);
    for (const char* name : {"x.obj", "x.cde", "x.int"}) dir.write(name, text);
    std::FILE* null = std::fopen("/dev/null", "w");
    if (!null) fuzz::finding("kdump", "cannot open /dev/null");
    const std::vector<std::vector<std::string>> runs{{"kdump", "x.obj"},
                                                     {"kdump", "x.cde"},
                                                     {"kdump", "--json", "x.int"},
                                                     {"kdump", "-s", "x.obj", "x.obj"}};
    for (const std::vector<std::string>& args : runs)
        fuzz::run_program(dir, "kdump", [&] { return kdump::run(args, null, null); });
    std::fclose(null);
    return 0;
}
