#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

namespace vsx {

// How a program prints its messages. The classic style is each program's own
// (its line prefixes, on standard output). The GNU style is one line per
// message on standard error, "path:line: error: text", which editors and
// build tools match with the pattern they use for gcc.
enum class diagnostics_style { classic, gnu };

inline constexpr std::string_view diagnostics_switch = "--diagnostics=";
inline constexpr const char* diagnostics_variable = "VSX_DIAGNOSTICS";

// The style the environment asks for: VSX_DIAGNOSTICS=gnu, else classic
// (any other value is ignored, so a stray setting never breaks a build).
inline diagnostics_style style_from_environment() {
    const char* value = std::getenv(diagnostics_variable);
    return value && std::string_view(value) == "gnu" ? diagnostics_style::gnu : diagnostics_style::classic;
}

// The style a --diagnostics= argument names; false for an unknown value,
// which the program answers with its usage.
inline bool parse_diagnostics_switch(std::string_view argument, diagnostics_style& style) {
    if (argument.substr(0, diagnostics_switch.size()) != diagnostics_switch) return false;
    std::string_view value = argument.substr(diagnostics_switch.size());
    if (value == "gnu") style = diagnostics_style::gnu;
    else if (value == "classic") style = diagnostics_style::classic;
    else return false;
    return true;
}

enum class gnu_severity { error, warning, note };

// "path:line: error: text" or, without a line, "program: error: text";
// column is added after the line when it is known (nonzero). A trailing line
// end of text is dropped and one is added. Inline, so that a program that
// links nothing of the others (fixconv) can print this style too.
inline std::string gnu_message(std::string_view path, long line, long column, gnu_severity severity,
                               std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string out(path);
    if (line > 0) {
        out += ':' + std::to_string(line);
        if (column > 0) out += ':' + std::to_string(column);
    }
    out += severity == gnu_severity::error     ? ": error: "
           : severity == gnu_severity::warning ? ": warning: "
                                               : ": note: ";
    out += text;
    out += '\n';
    return out;
}

}  // namespace vsx
