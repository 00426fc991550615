#pragma once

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

inline bool is_blank(char16_t c) { return c == ' ' || c == '\t'; }
inline bool is_letter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_digit(char16_t c) { return c >= '0' && c <= '9'; }
inline bool is_ident_start(char16_t c) { return is_letter(c) || c == '_' || c == '$'; }
inline bool is_ident_char(char16_t c) { return is_ident_start(c) || is_digit(c); }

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
