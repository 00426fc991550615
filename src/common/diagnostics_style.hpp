#pragma once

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
diagnostics_style style_from_environment();

// The style a --diagnostics= argument names; false for an unknown value,
// which the program answers with its usage.
bool parse_diagnostics_switch(std::string_view argument, diagnostics_style& style);

enum class gnu_severity { error, warning, note };

// "path:line: error: text" or, without a line, "program: error: text";
// column is added after the line when it is known (nonzero). A trailing line
// end of text is dropped and one is added.
std::string gnu_message(std::string_view path, long line, long column, gnu_severity severity,
                        std::string_view text);

}  // namespace vsx
