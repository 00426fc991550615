#pragma once

#include <string>
#include <string_view>

#include "kasm/context.hpp"
#include "kasm/messages.hpp"

namespace kasm {

// The line being expanded is given up; its message has been reported.
struct abandon_line {};

// The one reporting function for uncatalogued text: "%PPERROR [n] line L
// file" or "%PPWARN line L file" and a tab for an error or a warning, then
// the text as given and a line end. Errors are counted. In the GNU style the
// message is one line on standard error, "path:line: error: text" with the
// path the file was opened under ("kasm: error: text" without a line);
// fatal lines become "kasm: error: text" there too.
void report(preprocessor_context& ctx, severity kind, std::string_view message);

// A catalogued message with its optional argument, at the severity its table
// row gives it. An error or a warning goes out under its header (catalogued
// texts bring their own line end, so the report ends with an empty line);
// any other message is its line alone.
void report(preprocessor_context& ctx, msg id, const std::string& arg = {}, const std::string& arg2 = {});

// The same message reported at another severity than its own.
void report(preprocessor_context& ctx, severity kind, msg id, const std::string& arg = {},
            const std::string& arg2 = {});

// Text printed as written (the banner, the uncatalogued driver lines).
void print_text(preprocessor_context& ctx, std::string_view text);

// An uncatalogued failure line of the driver ("Error(s) found when
// invoking kmac.exe"): printed as written, or as "kasm: error: text" in the
// GNU style.
void print_failure(preprocessor_context& ctx, std::string_view text);

// An internal consistency failure: ends the run with status 1.
[[noreturn]] void report_fatal(preprocessor_context& ctx, const char* fatal_text);

// A message reported as an error that ends the run with the given status.
[[noreturn]] void report_and_exit(preprocessor_context& ctx, msg id, int status);

// Reports the message as an error and gives up the current line.
[[noreturn]] void abandon(preprocessor_context& ctx, msg id);

}  // namespace kasm
