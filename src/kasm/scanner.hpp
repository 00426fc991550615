#pragma once

#include <cstddef>
#include <string>

#include "kasm/context.hpp"
#include "kasm/text.hpp"

namespace kasm {

// True when a comment starts at pos, or the text is inside one carried over
// from an earlier line.
bool at_comment(const preprocessor_context& ctx, const text16& t, std::size_t pos);

// Consumes the comment at pos up to its end or the end of the text, where
// the comment state carries it into the next line. Stands for one blank.
void skip_comment(preprocessor_context& ctx, const text16& t, std::size_t& pos);

// Skips blanks, tabs and comments.
void skip_blanks_and_comments(preprocessor_context& ctx, const text16& t, std::size_t& pos);

// Copies the quoted string at pos, delimiters included, appending it to out.
// A backslash protects the next character; two adjacent double quotes are
// dropped, joining two strings into one.
void copy_string(preprocessor_context& ctx, const text16& t, std::size_t& pos, text16& out);

// Reads the identifier at pos (empty when none starts there), whole.
std::string read_name(const text16& t, std::size_t& pos);

}  // namespace kasm
