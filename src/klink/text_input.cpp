#include "klink/text_input.hpp"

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
