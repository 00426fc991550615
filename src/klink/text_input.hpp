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

// The hexadecimal number at the start of text (as many digits as there are,
// none: 0), wrapped to 32 bits.
std::uint32_t read_hex(std::string_view text, std::size_t* used = nullptr);

}  // namespace klink
