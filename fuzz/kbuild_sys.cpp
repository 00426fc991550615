// A system description, built once as given and once case-sensitive (-c).
// The architecture file must exist after a clean run and be gone after a
// failed one.

#include "kbuild/driver.hpp"
#include "harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    for (bool case_sensitive : {false, true}) {
        auto inside = dir.reset();
        dir.write("board.sys", fuzz::as_text(data, size));
        std::vector<std::string> args{"kbuild", "board"};
        if (case_sensitive) args.push_back("-c");
        int status = fuzz::run_program(dir, "kbuild", [&] { return kbuild::run(args); });
        if (dir.exists("board.ach") != (status == 0))
            fuzz::finding("architecture file", "status " + std::to_string(status) +
                                                   (status == 0 ? " without board.ach" : " with board.ach left"));
    }
    return 0;
}
