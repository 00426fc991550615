#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "common/format.hpp"
#include "kbuild/messages.hpp"

namespace kbuild {

struct build_context;

// The builder's one reporting function: every message, warning and report
// line goes to standard output through it, the catalogue text as the format.
template <typename... Args>
void report(msg id, Args... args) {
    if constexpr (sizeof...(Args) == 0)
        std::fputs(message_text(id), stdout);
    else
        vsx::print_to(stdout, message_text(id), args...);
}

// A message at the current source line, at its own severity: an error comes
// after the error header with the source path and line and sets the error
// flag, a warning after the warning header, an unheaded warning or a note
// alone. The text's "%s" takes the token text. In the GNU style each is one
// line "path:line: severity: text" on standard error.
void report(build_context& context, msg id, std::string_view token_text = {});
// The same at a line already read past (line as messages show it).
void report_at(build_context& context, int line, msg id, std::string_view token_text = {});

// A finding of the memory check about the segment declared at this line:
// a line of the memory report, or in the GNU style an error at that line.
// The error flag is the check's to set.
void report_finding_text(build_context& context, int line, std::string_view text);
template <typename... Args>
void report_finding(build_context& context, msg id, int line, Args... args) {
    if constexpr (sizeof...(Args) == 0)
        report_finding_text(context, line, message_text(id));
    else
        report_finding_text(context, line, vsx::format_text(message_text(id), args...));
}

// A message about a whole file (it cannot be read or written): the
// catalogue text with the file's name, or in the GNU style
// "kbuild: error: text", with the system's reason when there is one.
void report_file(const build_context& context, msg id, const std::string& path, int error_number = 0);

}  // namespace kbuild
