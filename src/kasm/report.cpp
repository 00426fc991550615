#include "kasm/report.hpp"

#include "common/format.hpp"
#include "common/program_exit.hpp"

namespace kasm {
namespace {

std::string catalogued(msg id, const std::string& arg) {
    std::string text = message_text(id).value_or("");
    if (text.find('%') == std::string::npos) return text;
    return vsx::format_text(text.c_str(), arg.c_str());
}

}  // namespace

void report(preprocessor_context& ctx, severity kind, std::string_view message) {
    const file_level& at = ctx.level();
    if (kind == severity::error) {
        ++ctx.error_count;
        ctx.messages += vsx::format_text("%%PPERROR [%d] line %d %s\n\t", ctx.error_count, at.line_count, at.name.c_str());
    } else if (kind == severity::warning) {
        ctx.messages += vsx::format_text("%%PPWARN line %d %s\n\t", at.line_count, at.name.c_str());
    }
    ctx.messages += message;
    ctx.messages += '\n';
}

void report(preprocessor_context& ctx, msg id, const std::string& arg) { report(ctx, default_severity(id), id, arg); }

void report(preprocessor_context& ctx, severity kind, msg id, const std::string& arg) {
    if (kind == severity::error || kind == severity::warning)
        report(ctx, kind, catalogued(id, arg));
    else
        ctx.messages += catalogued(id, arg);
}

void print_text(preprocessor_context& ctx, std::string_view text) { ctx.messages += text; }

void report_fatal(preprocessor_context& ctx, const char* fatal_text) {
    ctx.messages += '\n';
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
