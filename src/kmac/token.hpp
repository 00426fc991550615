#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kmac/arithmetic.hpp"

namespace kmac {

enum class token_kind {
    end,  // end of the main input
    number,
    kw_const,
    kw_macro,
    kw_endmacro,
    kw_include,
    kw_local,
    string,
    macro_name,
    identifier,
    constant,
    placeholder,
    semicolon,
    right_paren,
    left_paren,
    comma,
    dot,
    equals,
    percent,
    caret,
    minus,
    plus,
    tilde,
    star,
    slash,
    ampersand,
    bar,
    shift_left,
    shift_right,
    other,
};

struct token {
    token_kind kind = token_kind::end;
    // The text as read (identifiers cut and case-folded, strings with their
    // brackets); messages quote it.
    std::string text;
    std::int32_t value = 0;           // numbers, constants, placeholders
    radix base = radix::decimal;      // numbers and constants
    std::size_t macro = 0;            // macro names: the macro's index
};

// The form in which a token is written back or recorded: numbers and
// constants in their radix, placeholders as "%n", everything else as read.
std::string printed_form(const token& t);

// A string token's text without its angle brackets.
std::string string_contents(const token& t);

}  // namespace kmac
