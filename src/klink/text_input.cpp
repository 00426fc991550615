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
        auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        value = value * 16 + digit;
    }
    if (used) *used = i;
    return value;
}

}  // namespace klink
