#include "kasm/includes.hpp"

#include "kasm/expansion.hpp"
#include "kasm/line_reader.hpp"
#include "kasm/report.hpp"
#include "common/format.hpp"
#include "common/program_exit.hpp"

namespace kasm {
namespace {

constexpr std::size_t max_path_length = 255;
constexpr std::size_t max_file_name = 128;
constexpr std::size_t include_stack_capacity = 12;

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Position of the last character that is no blank or tab, or npos.
std::size_t last_non_blank(const std::string& s) { return s.find_last_not_of(" \t"); }

struct found_file {
    std::string path;
    std::string data;
};

std::optional<found_file> search(const preprocessor_context& ctx, const std::string& name, bool quoted) {
    for (std::size_t i = quoted ? 0 : 1; i < ctx.search_dirs.size(); ++i) {
        std::string path = (ctx.search_dirs[i] + name).substr(0, max_path_length);
        if (auto data = load_file(path)) return found_file{path, std::move(*data)};
    }
    if (auto data = load_file(name)) return found_file{name, std::move(*data)};
    return std::nullopt;
}

}  // namespace

void note_file_read(preprocessor_context& ctx, const std::string& path) {
    for (const std::string& seen : ctx.files_read)
        if (seen == path) return;
    ctx.files_read.push_back(path);
}

void add_search_list(preprocessor_context& ctx, const std::string& list) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = list.find(';', start);
        std::string piece = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (ctx.search_dirs.size() <= max_search_dirs) {
            std::size_t last = last_non_blank(piece);
            if (last == std::string::npos || !is_separator(piece[last])) piece += '/';
            ctx.search_dirs.push_back(piece);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void build_search_dirs(preprocessor_context& ctx, const std::optional<std::string>& ui_list,
                       const std::optional<std::string>& install_dir, const std::optional<std::string>& tvni) {
    if (ui_list) add_search_list(ctx, *ui_list);
    if (install_dir) {
        if (install_dir->empty() || ctx.search_dirs.size() > max_search_dirs) return;
        std::size_t last = last_non_blank(*install_dir);
        bool ends_in_separator = last != std::string::npos && is_separator((*install_dir)[last]);
        ctx.search_dirs.push_back(*install_dir + (ends_in_separator ? "56xx/include/" : "/56xx/include/"));
    } else if (tvni) {
        add_search_list(ctx, *tvni);
    }
}

void include_file(preprocessor_context& ctx, const text16& t, std::size_t pos) {
    if (ctx.levels.size() - 1 >= max_level) {
        report(ctx, msg::include_depth);
        return;
    }
    text16 operand = t.substr(pos);
    if (operand.empty() || (operand[0] != '<' && operand[0] != '"')) {
        text16 expanded;
        if (!expand_to_buffer(ctx, operand, expanded, false)) return;
        operand = expanded;
        if (operand.empty() || (operand[0] != '<' && operand[0] != '"')) {
            report(ctx, msg::file_delimiter);
            return;
        }
    }
    bool quoted = operand[0] == '"';
    std::size_t close = operand.find(quoted ? u'"' : u'>', 1);
    if (close == text16::npos) {
        report(ctx, msg::file_specification);
        return;
    }
    std::string name = narrow(operand.substr(1, close - 1));
    std::optional<found_file> found = search(ctx, name, quoted);
    if (!found) {
        report(ctx, severity::error, " ");
        report(ctx, msg::include_open_failed, name);
        return;
    }
    if (std::optional<file_identity> id = identity_of(found->path)) {
        for (const auto& [output, output_id] : ctx.outputs)
            if (output_id == *id) {
                ctx.refused = true;
                report(ctx, msg::output_is_input, output, found->path);
                throw vsx::program_exit{1};
            }
    }
    if (ctx.levels.size() >= include_stack_capacity + 1) report_fatal(ctx, text::include_stack_overflow);
    note_file_read(ctx, found->path);
    file_level& level = ctx.levels.emplace_back();
    level.name = name.substr(0, max_file_name);
    level.path = found->path;
    level.data = std::move(found->data);
    ctx.output += vsx::format_text("#include %d %c%s%c", 1, '<', found->path.c_str(), '>');
}

void end_include(preprocessor_context& ctx) {
    if (ctx.levels.size() < 2) report_fatal(ctx, text::stack_underflow);
    file_level ended = std::move(ctx.levels.back());
    ctx.levels.pop_back();
    ctx.output += vsx::format_text("#endinclude %d \"%s\"\n", ended.line_count + 1, ended.name.c_str());
}

}  // namespace kasm
