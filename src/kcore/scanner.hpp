#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kcore/assembler_context.hpp"
#include "common/whole_file.hpp"
#include "kcore/keywords.hpp"

namespace kcore {

struct token {
    int cls = tok_end;         // a token_class, or the character of a one-character token
    std::int32_t value = 0;    // constants and keywords
    bool radix = false;        // constants: written in hex, octal or binary
    bool wide = false;         // constants: the digits say more than 32 bits hold
    symbol_id sym = -1;        // identifiers
    // The text messages quote and the file name of a file-name token (the
    // first word between the brackets): views into the scanner's text or
    // the keyword and symbol tables, valid while the scanner lives.
    std::string_view text;
    std::string_view file;
};

// Turns the source text into tokens, consuming the line markers and keeping
// the line counters and file name of ctx.position up to date.
class scanner {
public:
    // The input must outlive the scanner: tokens are views into it. Both
    // kinds of text hold a NUL after their last byte, which ends the
    // scanner's inner loops without a bound check.
    scanner(assembler_context& ctx, const std::string& input);
    scanner(assembler_context& ctx, const vsx::whole_file& input);
    scanner(assembler_context& ctx, std::string&& input) = delete;

    void next(token& t);

private:
    assembler_context& ctx_;
    std::string without_crs_;  // a CR LF input's copy, its CRs dropped
    std::string_view in_;
    std::size_t pos_ = 0;
    bool in_comment_ = false;

    scanner(assembler_context& ctx, std::string_view input);

    char at(std::size_t i) const { return i < in_.size() ? in_[i] : '\0'; }
    std::size_t line_end_from(std::size_t i) const;
    void line_end();         // counts a line
    void listed_line_end();  // counts a line the listing also ends
    void consume_line(std::size_t end);

    // What is skipped, each at pos_.
    void comment_rest();
    void rest_of_comment();
    void brace_comment();
    bool debugger_line();

    // The marker lines; end is where the marker's line ends.
    bool marker();
    bool line_marker(std::size_t end);
    bool macro_start(std::size_t end);
    bool macro_end(std::size_t end);
    bool include_start(std::size_t end);
    bool include_end(std::size_t end);
    bool constant_marker(std::size_t end);
    std::size_t digits_at(std::size_t at, std::size_t end) const;
    std::size_t marker_number(std::string_view word, bool blank_after, std::size_t end) const;

    void skip_and_read(token& t);

    // One helper per kind of token, each at pos_.
    bool quoted_string(token& t);
    bool file_name(token& t);
    bool shift_operator(token& t);
    void number(token& t);
    void word(token& t);
    void single_character(token& t);
    void constant(token& t, std::size_t length, int radix_base, std::size_t digits_from);
    void identifier(token& t, std::size_t length);
    void symbol_token(token& t, const name_words& words, std::uint32_t hash, std::string_view name);
};

}  // namespace kcore
