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

// The catalogue text of id with its "%s" replaced by argument.
std::string filled_message(msg id, std::string_view argument);

// Puts the current statement in error without a report of its own.
void mark_in_error(assembler_context& ctx);

// Clears the per-statement error state at a statement's end.
void end_statement(assembler_context& ctx);

}  // namespace kcore
