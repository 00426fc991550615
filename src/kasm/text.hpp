#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kasm {

// The preprocessor scans 16-bit units: source bytes keep their values
// (0-255, so bytes above 127 pass through as text) and the parameter marks
// of an encoded replacement text lie above them.
using text16 = std::u16string;

// Parameter i of a replacement text is param_mark + i, or stringize_mark + i
// when the # operator precedes it.
inline constexpr char16_t param_mark = 0x100;
inline constexpr char16_t stringize_mark = 0x200;

inline bool is_param(char16_t c) { return c >= param_mark; }
inline bool is_stringized(char16_t c) { return c >= stringize_mark; }
inline unsigned param_index(char16_t c) { return c & 0xFFu; }

// The classes of the units below 256, one bit each: looked up, not compared.
inline constexpr unsigned char letter_class = 1, ident_start_class = 2, ident_char_class = 4;
inline constexpr std::array<unsigned char, 256> unit_classes = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool start = letter || c == '_' || c == '$';
        const bool name = start || (c >= '0' && c <= '9');
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>((letter ? letter_class : 0) |
                                                                        (start ? ident_start_class : 0) |
                                                                        (name ? ident_char_class : 0));
    }
    return table;
}();
inline bool has_class(char16_t c, unsigned char cls) { return c < 256 && (unit_classes[c] & cls) != 0; }

inline bool is_blank(char16_t c) { return c == ' ' || c == '\t'; }
inline bool is_letter(char16_t c) { return has_class(c, letter_class); }
inline bool is_digit(char16_t c) { return c >= '0' && c <= '9'; }
inline bool is_ident_start(char16_t c) { return has_class(c, ident_start_class); }
inline bool is_ident_char(char16_t c) { return has_class(c, ident_char_class); }

// Names are significant to this many characters.
inline constexpr std::size_t name_length = 31;

inline text16 widen(std::string_view bytes) {
    text16 out;
    out.reserve(bytes.size());
    for (char c : bytes) out.push_back(static_cast<unsigned char>(c));
    return out;
}

// Parameter marks never reach a narrowed text; they would lose their high bits.
inline std::string narrow(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (char16_t c : units) out.push_back(static_cast<char>(c & 0xFF));
    return out;
}

}  // namespace kasm
