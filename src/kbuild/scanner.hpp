#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kbuild {

struct build_context;

enum class token_kind { end, number, name, keyword, shift_left, shift_right, character };

struct token {
    token_kind kind = token_kind::end;
    std::string text;         // as written, for messages
    std::uint32_t value = 0;  // number
    int symbol = -1;          // name: index in the symbol table
    std::string_view word;    // keyword, upper case ("EMULATOR" reads as "EMU")
    char character = 0;       // character

    bool is(char c) const { return kind == token_kind::character && character == c; }
    bool is(std::string_view keyword) const { return kind == token_kind::keyword && word == keyword; }
};

// Turns the description into tokens, counting lines in the context and
// looking identifiers up in its keyword, constant and symbol tables.
class scanner {
public:
    scanner(std::string_view input, build_context& context) : input_(input), context_(context) {}

    token next();

private:
    void skip_comment_lines();
    token identifier();

    std::string_view input_;
    std::size_t position_ = 0;
    bool in_comment_ = false;
    build_context& context_;
};

// The longest number at the start of text: its length and value, or length
// 0 when text starts with none.
struct number_match {
    std::size_t length = 0;
    std::uint32_t value = 0;
};
number_match match_number(std::string_view text);

}  // namespace kbuild
