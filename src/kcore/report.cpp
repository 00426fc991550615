#include "kcore/report.hpp"

#include "kcore/listing.hpp"
#include "common/format.hpp"

namespace kcore {

std::int32_t source_position::reported_line() const {
    const std::int32_t counter = level_lines[static_cast<std::size_t>(include_depth())];
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) - 1u);
}

std::string filled_message(msg id, std::string_view argument) {
    std::string text = message_text(id);
    std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

namespace {

bool gnu(const assembler_context& ctx) { return ctx.opts.style == vsx::diagnostics_style::gnu; }

// A catalogue text as one GNU-style message: without its surrounding blanks
// and line ends and without the severity word the GNU line already says.
std::string gnu_text(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    for (std::string_view word : {"FATAL ERROR:", "Warning --", "Warning -", "Warning", "warning:"})
        if (text.substr(0, word.size()) == word) {
            text.remove_prefix(word.size());
            while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
            break;
        }
    return std::string(text);
}

// One message in the GNU style at the current position, then a note for
// each macro expansion it lies in, innermost first.
void print_gnu(assembler_context& ctx, vsx::gnu_severity level, std::string_view text) {
    const source_position& p = ctx.position;
    const int line = p.reported_line();
    std::fputs(vsx::gnu_message(p.file_name, line, 0, level, gnu_text(text)).c_str(), ctx.err);
    for (auto name = p.macro_names.rbegin(); name != p.macro_names.rend(); ++name)
        std::fputs(vsx::gnu_message(p.file_name, line, 0, vsx::gnu_severity::note, "expanded from macro " + *name).c_str(),
                   ctx.err);
}

}  // namespace

void report_at(assembler_context& ctx, const std::string& file, std::int32_t line, bool is_error, std::string_view text) {
    if (!gnu(ctx)) {
        std::fwrite(text.data(), 1, text.size(), ctx.out);
        return;
    }
    vsx::gnu_severity level = is_error ? vsx::gnu_severity::error : vsx::gnu_severity::warning;
    if (line > 0)
        std::fputs(vsx::gnu_message(file, line, 0, level, gnu_text(text)).c_str(), ctx.err);
    else
        std::fputs(vsx::gnu_message("kcore", 0, 0, level, gnu_text(text)).c_str(), ctx.err);
}

void report_here(assembler_context& ctx, bool is_error, std::string_view text) {
    if (gnu(ctx))
        print_gnu(ctx, is_error ? vsx::gnu_severity::error : vsx::gnu_severity::warning, text);
    else
        std::fwrite(text.data(), 1, text.size(), ctx.out);
}

void report_file(assembler_context& ctx, msg id, std::string_view argument, std::string_view reason) {
    std::string text = filled_message(id, argument);
    if (!gnu(ctx)) {
        std::fwrite(text.data(), 1, text.size(), ctx.out);
        return;
    }
    std::string line = gnu_text(text);
    if (!reason.empty()) line += std::string(": ") + std::string(reason);
    std::fputs(vsx::gnu_message("kcore", 0, 0, vsx::gnu_severity::error, line).c_str(), ctx.err);
}

void report(assembler_context& ctx, msg id, std::string_view argument) {
    const severity level = default_severity(id);
    if (level == severity::fatal) {
        // File errors end the run; they carry no header.
        report_file(ctx, id, argument);
        return;
    }
    if (level == severity::silent) {
        mark_in_error(ctx);
        return;
    }
    if (ctx.statement_in_error) return;
    bool is_error = level == severity::error;
    std::string text = filled_message(id, argument);
    const char* file = ctx.position.file_name.c_str();
    int line = ctx.position.reported_line();
    std::string head = is_error ? vsx::format_text("%s: %s,  line %d: ", "kcore", file, line)
                                : vsx::format_text("%s: %s, line %d: ", "kcore", file, line);
    if (gnu(ctx)) {
        print_gnu(ctx, is_error ? vsx::gnu_severity::error : vsx::gnu_severity::warning, text);
    } else {
        std::fputs(head.c_str(), ctx.out);
        std::fwrite(text.data(), 1, text.size(), ctx.out);
    }
    if (!is_error) return;
    if (ctx.listing) {
        std::fputs(head.c_str(), ctx.listing);
        std::fwrite(text.data(), 1, text.size(), ctx.listing);
        if (ctx.lister) ctx.lister->count_line();
    }
    mark_in_error(ctx);
}

void mark_in_error(assembler_context& ctx) {
    ctx.statement_in_error = true;
    ctx.had_error = true;
}

void end_statement(assembler_context& ctx) { ctx.statement_in_error = false; }

}  // namespace kcore
