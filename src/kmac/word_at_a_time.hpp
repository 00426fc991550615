#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kmac {

// Text handled eight bytes at a time in a 64-bit word. A byte mask has the
// top bit (0x80) of each byte that has a property, and no other bit.
namespace word {

inline constexpr std::uint64_t each = 0x0101010101010101ull;  // a byte value times this is in every byte
inline constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7Full;
inline constexpr std::uint64_t top_bits = 0x8080808080808080ull;

inline std::uint64_t load(const char* bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, 8);
    return value;
}

// The bytes equal to c: such a byte becomes zero after the exclusive or, and
// the zero bytes are marked exactly, with no carry from one byte to the next.
constexpr std::uint64_t equal_to(std::uint64_t w, unsigned char c) {
    const std::uint64_t x = w ^ (each * c);
    return ~(((x & low_bits) + low_bits) | x | low_bits);
}

// The bytes from low to high (both below 0x80): of a byte's low seven bits,
// adding 0x80 - low sets the top bit from low on and adding 0x7F - high from
// past high on, so the two differ just in the range; a byte with its own
// top bit set is in no such range.
constexpr std::uint64_t between(std::uint64_t w, unsigned char low, unsigned char high) {
    const std::uint64_t seven = w & low_bits;
    return ((seven + each * (0x80u - low)) ^ (seven + each * (0x7Fu - high))) & ~w & top_bits;
}

// How many bytes a mask marks, summed by the multiplication into the top byte.
constexpr unsigned marked(std::uint64_t mask) { return static_cast<unsigned>(((mask >> 7) * each) >> 56); }

}  // namespace word

// The line ends in text.
inline std::uint64_t count_line_ends(std::string_view text) {
    std::uint64_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) count += word::marked(word::equal_to(word::load(text.data() + i), '\n'));
    for (; i < text.size(); ++i) count += text[i] == '\n';
    return count;
}

// Copies text to out (text.size() bytes), with a..z made capitals when
// `capitals`, and gives the number of line ends in it. The 0x20 between the
// cases is the top bit of the small letters' mask shifted down.
inline std::uint64_t copy_counting_lines(char* out, std::string_view text, bool capitals) {
    const std::uint64_t fold = capitals ? ~std::uint64_t{0} : 0;
    std::uint64_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w = word::load(text.data() + i);
        count += word::marked(word::equal_to(w, '\n'));
        w ^= (word::between(w, 'a', 'z') & fold) >> 2;
        std::memcpy(out + i, &w, 8);
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        count += c == '\n';
        out[i] = capitals && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return count;
}

}  // namespace kmac
