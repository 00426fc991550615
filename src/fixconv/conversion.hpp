#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace fixconv {

// Word <-> fraction conversions of the 16-bit fixed-point formats. The scale
// factors are 65535 (unsigned) and 32767 (signed, one sign bit); products are
// formed in extended precision and truncated toward zero, and the result
// wraps to its low 16 bits: there is no saturation.
float unsigned_fraction(std::uint16_t word);
float signed_fraction(std::int16_t word);
std::uint16_t unsigned_word(float fraction);
std::int16_t signed_word(float fraction);

// The result of reading a hexadecimal argument.
struct hex_value {
    std::uint32_t value;
};
struct hex_too_long {};
struct hex_bad_digit {
    std::string rest;  // the text from the first bad character on
};
using hex_reading = std::variant<hex_value, hex_too_long, hex_bad_digit>;

// Reads text as up to 8 hexadecimal digits, after an optional "0x" (any
// first character followed by "x" or "X" is taken as the prefix).
hex_reading read_hex(const std::string& text);

// The usual decimal reading of a number, held in single precision; text that
// holds no number gives 0.
float read_fraction(const std::string& text);

}  // namespace fixconv
