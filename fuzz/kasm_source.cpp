// kasm's preprocessor on a source: the text before the first NUL byte is
// main.dsp, the next piece a.h and the rest b.h, the files its #include
// lines may name. The preprocessor runs in-process, as the driver runs it
// before it starts kmac (no child process is started here); the
// preprocessed text is dropped as it is produced.
//
// Includes nest eleven deep with no limit on their count, so an included
// file that includes two files is read 2^10 times: inputs whose included
// files name a.h or b.h more than once, and inputs that can include
// main.dsp (by its name or by __FILE__), are skipped, since they only
// measure patience.

#include <cstdio>
#include <ctime>
#include <optional>

#include "kasm/directives.hpp"
#include "kasm/includes.hpp"
#include "kasm/line_reader.hpp"
#include "kasm/symbols.hpp"
#include "harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::scratch dir;
    std::vector<std::string_view> pieces = fuzz::split_pieces(fuzz::as_text(data, size), std::string_view("\0", 1), 3);
    std::size_t nested = 0;
    for (std::string_view piece : {pieces[1], pieces[2]}) nested += fuzz::count_of(piece, "a.h") + fuzz::count_of(piece, "b.h");
    for (std::string_view piece : pieces) nested += 2 * (fuzz::count_of(piece, "main") + fuzz::count_of(piece, "__FILE__"));
    if (nested > 1) return -1;
    auto inside = dir.reset();
    dir.write("main.dsp", pieces[0]);
    dir.write("a.h", pieces[1]);
    dir.write("b.h", pieces[2]);
    fuzz::run_program(dir, "kasm", [&] {
        kasm::preprocessor_context ctx;
        std::tm when{};
        when.tm_year = 126;
        when.tm_mday = 1;
        kasm::predefine(ctx, when);
        ctx.level().name = "main.dsp";
        std::optional<std::string> text = kasm::load_file("main.dsp");
        if (!text) fuzz::finding("setup", "cannot read main.dsp");
        ctx.level().data = std::move(*text);
        kasm::build_search_dirs(ctx, std::nullopt, std::nullopt, std::nullopt);
        ctx.drain = [](std::string& out) { out.clear(); };
        struct show_messages {
            kasm::preprocessor_context& ctx;
            ~show_messages() { std::fwrite(ctx.messages.data(), 1, ctx.messages.size(), stdout); }
        } shown{ctx};
        kasm::run_preprocessor(ctx);
        return ctx.error_count == 0 ? 0 : 1;
    });
    return 0;
}
