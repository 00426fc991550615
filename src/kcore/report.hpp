#pragma once

#include <string>
#include <string_view>

#include "kcore/assembler_context.hpp"
#include "kcore/messages.hpp"

namespace kcore {

// The one reporting function of kcore, at the message's own severity.
// Errors and warnings get their header with the file and line; the argument
// fills the text's "%s". Nothing is printed for a statement that already
// has an error report. A silent message only puts the statement in error.
void report(assembler_context& ctx, msg id, std::string_view argument = {});

// A file message (fatal: the text alone); in the GNU style
// "kcore: error: text", with the system's reason when there is one.
void report_file(assembler_context& ctx, msg id, std::string_view argument, std::string_view reason = {});

// A fixed text outside the catalogue (undefined symbols, a division by
// zero), line end included: printed as it is, or in the GNU style as an
// error or a warning at the given place (none: the program's name) or at
// the current position.
void report_at(assembler_context& ctx, const std::string& file, std::int32_t line, bool is_error,
               std::string_view text);
void report_here(assembler_context& ctx, bool is_error, std::string_view text);

// The catalogue text of id with its "%s" replaced by argument.
std::string filled_message(msg id, std::string_view argument);

// Puts the current statement in error without a report of its own.
void mark_in_error(assembler_context& ctx);

// Clears the per-statement error state at a statement's end.
void end_statement(assembler_context& ctx);

}  // namespace kcore
