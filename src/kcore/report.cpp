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

void report(assembler_context& ctx, msg id, std::string_view argument) {
    const severity level = default_severity(id);
    if (level == severity::fatal) {
        // File errors end the run; they carry no header.
        std::string text = filled_message(id, argument);
        std::fwrite(text.data(), 1, text.size(), ctx.out);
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
    std::fputs(head.c_str(), ctx.out);
    std::fwrite(text.data(), 1, text.size(), ctx.out);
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
