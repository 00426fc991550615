/*
 * Converts between 16-bit words and fractions and reads both from argument text. The two
 * fraction-to-word functions share truncate_product and then keep the low 16 bits.
 */
#include "fixconv/conversion.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace fixconv {
namespace {

// The product truncated toward zero to a 32-bit integer. A product that no
// 32-bit integer holds gives the processor's "integer indefinite"
// 0x80000000, as the conversion instruction does, whose low 16 bits are 0.
std::uint32_t truncate_product(long double product) {
    long double truncated = std::trunc(product);
    // The range is tested before the cast, which is undefined for values that do not fit. The
    // negated form also catches NaN, for which both comparisons are false.
    if (!(truncated >= -2147483648.0L && truncated <= 2147483647.0L)) return 0x80000000u;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(truncated));
}

}  // namespace

float unsigned_fraction(std::uint16_t word) { return static_cast<float>(word / 65535.0); }

float signed_fraction(std::int16_t word) {
    float fraction = static_cast<float>(word / 32767.0);
    // The word -32768 gives about -1.00003, which is held at -1.
    return fraction < -1.0f ? -1.0f : fraction;
}

std::uint16_t unsigned_word(float fraction) {
    // 0.25 gives 16383.75, cut to 16383 or 0x3FFF.
    return static_cast<std::uint16_t>(truncate_product(65535.0L * fraction) & 0xFFFFu);
}

std::int16_t signed_word(float fraction) {
    // -0.5 gives -16383.5, cut to -16383, whose low 16 bits are 0xC001.
    return static_cast<std::int16_t>(truncate_product(32767.0L * fraction) & 0xFFFFu);
}

hex_reading read_hex(const std::string& text) {
    std::string digits = text;
    if (digits.size() >= 2 && (digits[1] == 'x' || digits[1] == 'X')) digits = digits.substr(2, 8);
    if (digits.size() > 8) return hex_too_long{};
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        int c = std::tolower(static_cast<unsigned char>(digits[i]));
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return hex_bad_digit{digits.substr(i)};
        // Eight digits of four bits fill 32 bits exactly, so the value cannot overflow.
        value = value * 16u + static_cast<std::uint32_t>(digit);
    }
    return hex_value{value};
}

float read_fraction(const std::string& text) {
    // Reading stops at the first character that does not fit: "12abc" gives 12.
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

}  // namespace fixconv
