#include "kmac/report.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/format.hpp"

namespace kmac {

void report(macro_context& context, msg id, ...) {
    severity kind = default_severity(id);
    bool located = kind == severity::syntax_error || kind == severity::error;
    std::string line;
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
