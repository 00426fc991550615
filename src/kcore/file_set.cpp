#include "kcore/file_set.hpp"

#include <filesystem>
#include <fstream>
#include <optional>

#include "kcore/report.hpp"
#include "kcore/messages.hpp"
#include "common/file_handle.hpp"
#include "common/name_rules.hpp"
#include "common/program_exit.hpp"
#include "common/time_stamp.hpp"

namespace kcore {
namespace {

constexpr int fatal_status = 1;

[[noreturn]] void cannot_open(assembler_context& ctx, msg id, const std::string& name) {
    report(ctx, id, name);
    throw vsx::program_exit{fatal_status};
}

bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

// Nothing when the file cannot be opened or read (a directory, say).
std::optional<std::string> read_whole_file(const std::string& name) {
    vsx::file_handle file(std::fopen(name.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::string text;
    std::vector<char> chunk(1 << 16);
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) text.append(chunk.data(), got);
    if (std::ferror(file.get())) return std::nullopt;
    return text;
}

file_set make_file_set(assembler_context& ctx) {
    const std::string& s = ctx.opts.source;
    file_set files;
    std::string base = vsx::strip_extension(s);
    files.source = vsx::default_extension(s, ".dsp");
    files.expanded = base + ".app";
    if (!s.empty() && (s[0] == '/' || s[0] == '\\')) {
        ctx.full_path = s;
    } else {
        std::error_code ec;
        ctx.full_path = std::filesystem::current_path(ec).string() + "/" + s;
    }
    ctx.time_stamp = vsx::stamp_text(vsx::stamp_time());
    std::string out = ctx.opts.output_name.value_or(base);
    files.object = out + ".obj";
    files.code = out + ".cde";
    files.init = out + ".int";
    files.listing = out + ".lst";
    ctx.position.file_name = files.source;
    return files;
}

std::string read_main_input(assembler_context& ctx, const file_set& files) {
    if (std::optional<std::string> text = read_whole_file(files.expanded)) return std::move(*text);
    if (std::optional<std::string> text = read_whole_file(files.source)) return std::move(*text);
    cannot_open(ctx, msg::cannot_read, files.source);
}

void check_listing_sources(assembler_context& ctx, const file_set& files) {
    if (!ctx.opts.listing) return;
    for (const std::string* name : {&files.expanded, &files.source})
        if (!read_whole_file(*name)) cannot_open(ctx, msg::cannot_read, *name);
}

void output_files::create(assembler_context& ctx, const file_set& files) {
    struct wanted {
        const std::string* name;
        bool is_object;
    };
    std::vector<wanted> names = {{&files.object, true}, {&files.code, true}, {&files.init, true}};
    if (ctx.opts.listing) names.push_back({&files.listing, false});
    for (const wanted& w : names) {
        // An output named like the source (kcore x.obj) would overwrite it:
        // such an output cannot be made.
        if (same_file(*w.name, files.source) || same_file(*w.name, files.expanded))
            cannot_open(ctx, msg::cannot_write, *w.name);
        vsx::file_handle file(std::fopen(w.name->c_str(), "w+"));
        if (!file) cannot_open(ctx, msg::cannot_write, *w.name);
        files_.push_back({*w.name, std::move(file), w.is_object});
    }
    ctx.writer.attach(files_[0].file.get(), files_[1].file.get(), files_[2].file.get());
    if (ctx.opts.listing) ctx.listing = files_[3].file.get();
}

void output_files::close_all(bool delete_objects) {
    for (open_file& f : files_) {
        f.file.reset();
        if (delete_objects && f.is_object) std::remove(f.name.c_str());
    }
    files_.clear();
}

void output_files::keep() { close_all(false); }

void output_files::discard() { close_all(true); }

}  // namespace kcore
