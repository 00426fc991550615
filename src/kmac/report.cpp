/*
 * Turns a message id and its arguments into one diagnostic, either in GNU style on stderr or as a
 * quoted file and line on context.messages, where usage messages go in both styles.
 */
#include "kmac/report.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/format.hpp"

namespace kmac {

void report(macro_context& context, msg id, ...) {
    // A failed write of the text before the message shows instead of it.
    context.app.settle();
    severity kind = default_severity(id);
    // Only these two kinds set the error flag; a warning leaves it alone and gets a place in GNU
    // style only.
    bool located = kind == severity::syntax_error || kind == severity::error;
    std::string line;
    if (context.style == vsx::diagnostics_style::gnu && kind != severity::usage) {
        std::va_list args;
        va_start(args, id);
        std::string text = vsx::vformat_text(message_text(id), args);
        va_end(args);
        vsx::gnu_severity gnu_kind = kind == severity::warning ? vsx::gnu_severity::warning : vsx::gnu_severity::error;
        if ((located || kind == severity::warning) && context.inputs.depth() > 0) {
            line = vsx::gnu_message(context.inputs.current_name(), context.inputs.line - 1, 0, gnu_kind, text);
        } else if ((located || kind == severity::warning) && context.inputs.depth() == 0) {
            // A line of the main input is looked up in the origins, which the scanner feeds at
            // each line end only in GNU style at depth 0.
            origin_map::place at = context.origins.locate(context.inputs.line - 1);
            line = vsx::gnu_message(at.path, at.line, 0, gnu_kind, text);
        } else {
            line = vsx::gnu_message("kmac", 0, 0, gnu_kind, text);
        }
        std::fwrite(line.data(), 1, line.size(), stderr);
        if (located) context.error_flag = true;
        return;
    }
    // With a negative depth the text goes out without a prefix.
    if (located && context.inputs.depth() >= 0) {
        const char* file = context.inputs.current_name().c_str();
        if (kind == severity::syntax_error)
            line = vsx::format_text("%s: \"%s\", line %d: ", context.program_name.c_str(), file,
                                    context.inputs.line - 1);
        else
            line = vsx::format_text("\"%s\", line %d: ", file, context.inputs.line - 1);
    }
    std::va_list args;
    va_start(args, id);
    line += vsx::vformat_text(message_text(id), args);
    va_end(args);
    std::fwrite(line.data(), 1, line.size(), context.messages);
    if (located) context.error_flag = true;
}

}  // namespace kmac
