#include "kasm/report.hpp"

#include <cstdio>

#include "common/format.hpp"
#include "common/program_exit.hpp"

namespace kasm {
namespace {

std::string catalogued(msg id, const std::string& arg, const std::string& arg2) {
    std::string text = message_text(id).value_or("");
    if (text.find('%') == std::string::npos) return text;
    return vsx::format_text(text.c_str(), arg.c_str(), arg2.c_str());
}

bool gnu(const preprocessor_context& ctx) { return ctx.style == vsx::diagnostics_style::gnu; }

std::string_view without_leading_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

void print_gnu(const preprocessor_context& ctx, vsx::gnu_severity kind, std::string_view text) {
    const file_level& at = ctx.levels.back();
    const std::string& path = at.path.empty() ? at.name : at.path;
    std::string line = at.line_count > 0 && !path.empty()
                           ? vsx::gnu_message(path, at.line_count, 0, kind, without_leading_blanks(text))
                           : vsx::gnu_message("kasm", 0, 0, kind, without_leading_blanks(text));
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void report(preprocessor_context& ctx, severity kind, std::string_view message) {
    const file_level& at = ctx.level();
    if (gnu(ctx) && (kind == severity::error || kind == severity::warning)) {
        if (kind == severity::error) ++ctx.error_count;
        // The blank text that heads a failed #include is said by the line after it.
        if (without_leading_blanks(message).empty()) return;
        print_gnu(ctx, kind == severity::error ? vsx::gnu_severity::error : vsx::gnu_severity::warning, message);
        return;
    }
    if (kind == severity::error) {
        ++ctx.error_count;
        ctx.messages += vsx::format_text("%%PPERROR [%d] line %d %s\n\t", ctx.error_count, at.line_count, at.name.c_str());
    } else if (kind == severity::warning) {
        ctx.messages += vsx::format_text("%%PPWARN line %d %s\n\t", at.line_count, at.name.c_str());
    }
    ctx.messages += message;
    ctx.messages += '\n';
}

void report(preprocessor_context& ctx, msg id, const std::string& arg, const std::string& arg2) {
    report(ctx, default_severity(id), id, arg, arg2);
}

void report(preprocessor_context& ctx, severity kind, msg id, const std::string& arg, const std::string& arg2) {
    if (kind == severity::error || kind == severity::warning) {
        report(ctx, kind, catalogued(id, arg, arg2));
    } else if (gnu(ctx) && kind == severity::fatal) {
        std::string line = vsx::gnu_message("kasm", 0, 0, vsx::gnu_severity::error, catalogued(id, arg, arg2));
        std::fwrite(line.data(), 1, line.size(), stderr);
    } else if (gnu(ctx) && id == msg::include_open_failed) {
        // Said at the line of the #include.
        print_gnu(ctx, vsx::gnu_severity::error, catalogued(id, arg, arg2));
    } else {
        ctx.messages += catalogued(id, arg, arg2);
    }
}

void print_text(preprocessor_context& ctx, std::string_view text) { ctx.messages += text; }

void print_failure(preprocessor_context& ctx, std::string_view text) {
    if (gnu(ctx)) {
        std::string line = vsx::gnu_message("kasm", 0, 0, vsx::gnu_severity::error, text);
        std::fwrite(line.data(), 1, line.size(), stderr);
        return;
    }
    ctx.messages += text;
}

void report_fatal(preprocessor_context& ctx, const char* fatal_text) {
    if (!gnu(ctx)) ctx.messages += '\n';
    report(ctx, msg::cannot_continue, fatal_text);
    throw vsx::program_exit{1};
}

void report_and_exit(preprocessor_context& ctx, msg id, int status) {
    report(ctx, severity::error, id);
    throw vsx::program_exit{status};
}

void abandon(preprocessor_context& ctx, msg id) {
    report(ctx, severity::error, id);
    throw abandon_line{};
}

}  // namespace kasm
