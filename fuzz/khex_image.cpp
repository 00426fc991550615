// An executable image x.exe, converted to each PROM format from program
// memory, data memory and boot page 1. No run may leave a temporary file
// beside its output.

#include "harness.hpp"
#include "khex/driver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    auto inside = dir.reset();
    dir.write("x.exe", fuzz::as_text(data, size));
    std::FILE* null = std::fopen("/dev/null", "w");
    if (!null) fuzz::finding("khex", "cannot open /dev/null");
    const std::vector<std::vector<std::string>> runs{
        {"khex", "-O", "ihex", "x.exe", "-o", "out"},
        {"khex", "-O", "srec", "-m", "dm", "x.exe", "-o", "out"},
        {"khex", "-O", "bin", "-p", "1", "x.exe", "-o", "out"}};
    for (const std::vector<std::string>& args : runs) {
        fuzz::run_program(dir, "khex", [&] { return khex::run(args, null, null); });
        for (const std::string& name : dir.files())
            if (fuzz::is_temporary_name(name)) fuzz::finding("khex left a temporary file", name);
    }
    std::fclose(null);
    return 0;
}
