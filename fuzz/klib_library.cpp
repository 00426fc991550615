// A library and a module: the text before the first NUL byte is lib.a, the
// next pieces m.obj, m.int and m.cde. klib lists and extracts the library,
// replaces the module into it and deletes it again. No run may leave a
// temporary file beside its outputs.

#include "harness.hpp"
#include "klib/driver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    std::vector<std::string_view> pieces = fuzz::split_pieces(fuzz::as_text(data, size), std::string_view("\0", 1), 4);
    auto inside = dir.reset();
    dir.write("lib.a", pieces[0]);
    dir.write("m.obj", pieces[1]);
    dir.write("m.int", pieces[2]);
    dir.write("m.cde", pieces[3]);
    std::FILE* null = std::fopen("/dev/null", "w");
    if (!null) fuzz::finding("klib", "cannot open /dev/null");
    const std::vector<std::vector<std::string>> runs{
        {"klib", "-t", "lib.a"}, {"klib", "-x", "lib.a"}, {"klib", "-r", "lib.a", "m"}, {"klib", "-d", "lib.a", "m"}};
    for (const std::vector<std::string>& args : runs) {
        fuzz::run_program(dir, "klib", [&] { return klib::run(args, null, null); });
        for (const std::string& name : dir.files())
            if (fuzz::is_temporary_name(name)) fuzz::finding("klib left a temporary file", name);
    }
    std::fclose(null);
    return 0;
}
