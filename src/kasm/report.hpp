#pragma once

#include <string>
#include <string_view>

#include "kasm/context.hpp"
#include "kasm/messages.hpp"

namespace kasm {

// The line being expanded is given up; its message has been reported.
struct abandon_line {};

enum class severity { error, warning };

// The one reporting function: "%PPERROR [n] line L file" or "%PPWARN line L
// file", a tab, the message text as given, a line end. Errors are counted.
void report(preprocessor_context& ctx, severity kind, std::string_view message);

// A catalogued message with its optional argument (catalogued texts bring
// their own line end, so the report ends with an empty line).
void report(preprocessor_context& ctx, severity kind, msg id, const std::string& arg = {});

// A plain catalogued line on standard output.
void print_message(preprocessor_context& ctx, msg id, const std::string& arg = {});

// Text printed as written (the banner, the uncatalogued driver lines).
void print_text(preprocessor_context& ctx, std::string_view text);

// An internal consistency failure: ends the run with status 1.
[[noreturn]] void report_fatal(preprocessor_context& ctx, const char* fatal_text);

// An error that ends the run with the given status.
[[noreturn]] void report_and_exit(preprocessor_context& ctx, msg id, int status);

// Reports the error and gives up the current line.
[[noreturn]] void abandon(preprocessor_context& ctx, msg id);

}  // namespace kasm
