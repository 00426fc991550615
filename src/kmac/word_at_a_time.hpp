#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace kmac {

// Text handled eight bytes at a time in a 64-bit word.

// The line ends in text: a byte of the word that equals LF becomes zero
// after the exclusive or, and the zero bytes are marked exactly in their top
// bits.
inline std::uint64_t count_line_ends(std::string_view text) {
    constexpr std::uint64_t line_ends = 0x0A0A0A0A0A0A0A0Aull;
    constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7Full;
    std::uint64_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        const std::uint64_t x = word ^ line_ends;
        const std::uint64_t zero_bytes = ~(((x & low_bits) + low_bits) | x | low_bits);
        // One bit per byte, summed by the multiplication into the top byte.
        count += ((zero_bytes >> 7) * 0x0101010101010101ull) >> 56;
    }
    for (; i < text.size(); ++i) count += text[i] == '\n';
    return count;
}

// Copies text to out (text.size() bytes) with a..z made capitals: of the low
// seven bits of a byte, adding 0x80 - 'a' sets the top bit from 'a' on and
// adding 0x80 - 'z' - 1 from past 'z' on, so the two differ there just for
// the small letters (a byte with its own top bit set is no letter), and
// that bit shifted down is the 0x20 between the cases.
inline void copy_capitals(char* out, std::string_view text) {
    constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t top_bits = 0x8080808080808080ull;
    constexpr std::uint64_t each = 0x0101010101010101ull;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        const std::uint64_t low = word & low_bits;
        const std::uint64_t from_a = low + each * (0x80 - 'a');
        const std::uint64_t past_z = low + each * (0x80 - 'z' - 1);
        const std::uint64_t small = (from_a ^ past_z) & ~word & top_bits;
        word ^= small >> 2;
        std::memcpy(out + i, &word, 8);
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
}

}  // namespace kmac
