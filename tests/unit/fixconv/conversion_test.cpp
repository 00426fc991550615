/*
 * Tests the conversions between fractions and 16-bit words, in both directions, and the reading of
 * hex and decimal text. Fractions go through tables of expected bit patterns. Hex reading returns
 * a variant of value, too long or bad digit, so a test both picks the alternative and looks inside
 * it.
 */
#include "fixconv/conversion.hpp"

#include <gtest/gtest.h>

namespace {

TEST(conversion, words_truncate_toward_zero_and_wrap) {
    struct row {
        float fraction;
        std::uint16_t unsigned_result;
        std::int16_t signed_result;
    };
    // The scale is 0xffff for unsigned and 0x7fff for signed words. 1.5 x 65535 = 98302.5 is cut
    // to 98302 = 0x17ffe, and its low 16 bits are 0x7ffe; -0.5 gives -32767, which is 0x8001.
    for (const row& r : std::initializer_list<row>{
             {0.25f, 0x3fff, 0x1fff},
             {0.5f, 0x7fff, 0x3fff},
             {1.0f, 0xffff, 0x7fff},
             {1.5f, 0x7ffe, static_cast<std::int16_t>(0xbffe)},
             {-0.5f, 0x8001, static_cast<std::int16_t>(0xc001)},
             {-1.0f, 0x0001, static_cast<std::int16_t>(0x8001)},
             {1e30f, 0x0000, 0x0000},
         }) {
        EXPECT_EQ(fixconv::unsigned_word(r.fraction), r.unsigned_result) << r.fraction;
        EXPECT_EQ(fixconv::signed_word(r.fraction), r.signed_result) << r.fraction;
    }
}

TEST(conversion, hex_reading) {
    using fixconv::hex_bad_digit;
    using fixconv::hex_too_long;
    using fixconv::hex_value;
    // std::get throws if the text was not read as a value, so a wrong alternative fails the test
    // instead of comparing garbage.
    auto value = [](const std::string& text) { return std::get<hex_value>(fixconv::read_hex(text)).value; };
    EXPECT_EQ(value("ffff"), 0xffffu);
    EXPECT_EQ(value("0XaBc"), 0xabcu);
    // Behind "0x" the first eight digits are used and the ninth is ignored, while nine digits
    // without the prefix, further down, are too long.
    EXPECT_EQ(value("0x123456789"), 0x12345678u);
    EXPECT_EQ(value("0x"), 0u);
    EXPECT_EQ(value(""), 0u);
    EXPECT_EQ(value("ffffffff"), 0xffffffffu);
    EXPECT_TRUE(std::holds_alternative<hex_too_long>(fixconv::read_hex("123456789")));
    EXPECT_EQ(std::get<hex_bad_digit>(fixconv::read_hex("12g4")).rest, "g4");
    EXPECT_EQ(std::get<hex_bad_digit>(fixconv::read_hex("-1")).rest, "-1");
}

TEST(conversion, fractions_of_words) {
    // Both ends of the signed range give a full unit, although 0x8000 lies one step further from
    // zero than 0x7fff. Plain division by one scale would miss one of the two by more than
    // EXPECT_FLOAT_EQ allows.
    EXPECT_FLOAT_EQ(fixconv::signed_fraction(static_cast<std::int16_t>(0x8000)), -1.0f);
    EXPECT_FLOAT_EQ(fixconv::signed_fraction(0x7fff), 1.0f);
    EXPECT_FLOAT_EQ(fixconv::unsigned_fraction(0xffff), 1.0f);
    // Leading blanks are skipped and reading stops at the first character that cannot continue the
    // number, here "x".
    EXPECT_FLOAT_EQ(fixconv::read_fraction("  -2.5e-1x"), -0.25f);
}

}  // namespace
