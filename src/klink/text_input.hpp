#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace klink {

// Reads the next piece of a text file as a fixed-size line reader would: at
// most max characters, the line end included when it fits. False at the end
// of the file.
bool read_piece(std::FILE* file, std::size_t max, std::string& piece);

// The text up to the first control character (the line end among them).
std::string_view up_to_control(std::string_view text);

// The value of each character as a hexadecimal digit (either case), or
// not_hex_digit: one look-up per character instead of three range tests.
inline constexpr std::uint8_t not_hex_digit = 0xFF;
inline constexpr std::array<std::uint8_t, 256> hex_digit_values = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(not_hex_digit);
    for (int c = '0'; c <= '9'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A' + 10);
    return values;
}();

// The two hexadecimal digits (capitals) of each byte, "00" to "FF".
inline constexpr std::array<char, 512> hex_pairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (std::size_t b = 0; b < 256; ++b) {
        pairs[2 * b] = digits[b >> 4];
        pairs[2 * b + 1] = digits[b & 0xF];
    }
    return pairs;
}();

// The count (at most 8) lowest hexadecimal digits of value at out, two at a
// time from the right.
inline void put_hex_digits(char* out, std::uint32_t value, std::size_t count) {
    for (; count >= 2; count -= 2, value >>= 8) {
        const std::size_t pair = 2 * (value & 0xFFu);
        out[count - 2] = hex_pairs[pair];
        out[count - 1] = hex_pairs[pair + 1];
    }
    if (count == 1) out[0] = hex_pairs[2 * (value & 0xFu) + 1];
}

// "%0<digits>X" at the end of out: at least digits hexadecimal digits, and
// all of the value's.
void append_hex(std::string& out, std::uint32_t value, int digits);

// The hexadecimal number at the start of text (as many digits as there are,
// none: 0), wrapped to 32 bits.
std::uint32_t read_hex(std::string_view text, std::size_t* used = nullptr);

}  // namespace klink
