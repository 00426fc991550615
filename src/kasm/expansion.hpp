#pragma once

#include <cstddef>
#include <string>

#include "kasm/context.hpp"
#include "kasm/text.hpp"

namespace kasm {

// A scratch buffer or the #if buffer holds this many characters (300 with
// the terminator of the classic design).
inline constexpr std::size_t scratch_capacity = 299;

// An expanded output line is at most this long. This bound is no classic
// table: it keeps pathological definitions from exhausting memory.
inline constexpr std::size_t max_output_line = std::size_t{1} << 20;

// Expands an active ordinary line from start into the preprocessed file;
// the part before start (blanks and comments, already turned into blanks)
// has been written. An argument list left open at the end of the line is
// completed from the following source lines. An abandoned line keeps what
// was written.
void expand_line(preprocessor_context& ctx, text16 line, std::size_t start);

// Expands a directive operand into a bounded buffer (the #if buffer when
// if_mode, where "defined" is an operator). False when the expansion was
// abandoned; its message has been reported.
bool expand_to_buffer(preprocessor_context& ctx, const text16& operand, text16& result, bool if_mode);

}  // namespace kasm
