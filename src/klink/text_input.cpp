#include "klink/text_input.hpp"

#include <bit>
#include <cctype>

namespace klink {

bool read_piece(std::FILE* file, std::size_t max, std::string& piece) {
    piece.clear();
    while (piece.size() < max) {
        int c = std::fgetc(file);
        if (c == EOF) break;
        piece += static_cast<char>(c);
        if (c == '\n') break;
    }
    return !piece.empty();
}

std::string_view up_to_control(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 32) ++end;
    return text.substr(0, end);
}

void append_hex(std::string& out, std::uint32_t value, int digits) {
    // The value's digits: a fourth of its bits, rounded up; 0 has one.
    const std::size_t significant = value == 0 ? 1 : (static_cast<std::size_t>(std::bit_width(value)) + 3) / 4;
    const std::size_t length = digits > 0 && static_cast<std::size_t>(digits) > significant ? static_cast<std::size_t>(digits) : significant;
    const std::size_t at = out.size();
    out.resize(at + length, '0');  // the digits past eight stay '0'
    const std::size_t shown = length < 8 ? length : 8;
    put_hex_digits(out.data() + at + length - shown, value, shown);
}

std::uint32_t read_hex(std::string_view text, std::size_t* used) {
    std::uint32_t value = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const std::uint8_t digit = hex_digit_values[static_cast<unsigned char>(text[i])];
        if (digit == not_hex_digit) break;
        value = value * 16 + digit;
    }
    if (used) *used = i;
    return value;
}

}  // namespace klink
