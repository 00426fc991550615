/*
 * Checks the routines that handle eight bytes at once against plain loops over single characters.
 * Both line counts and copied bytes are compared, with and without capitals.
 */
#include "kmac/word_at_a_time.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The reference for the copies: it changes the letters a to z and leaves high bytes alone,
// whatever the locale.
char capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Every byte value at every place of a word and of the bytes after the last
// whole word, among neighbours that are letters, line ends and high bytes.
TEST(word_at_a_time, every_byte_value_in_every_place) {
    // Eight bytes, among them "`" and "{", the direct neighbours of a and z. With three more
    // added, the text is one whole word and a tail, and the 11 places cover both.
    const std::string neighbours = "a\nZ\x80z\xff`{";
    for (int value = 0; value < 256; ++value) {
        for (std::size_t place = 0; place < 11; ++place) {
            std::string text = neighbours + neighbours.substr(0, 3);
            text[place] = static_cast<char>(value);
            std::string expected;
            std::uint64_t line_ends = 0;
            for (char c : text) {
                expected += capital(c);
                line_ends += c == '\n';
            }
            std::string out(text.size(), '?');
            EXPECT_EQ(kmac::copy_counting_lines(out.data(), text, true), line_ends) << value << " at " << place;
            EXPECT_EQ(out, expected) << value << " at " << place;
            EXPECT_EQ(kmac::copy_counting_lines(out.data(), text, false), line_ends) << value << " at " << place;
            EXPECT_EQ(out, text) << value << " at " << place;
            EXPECT_EQ(kmac::count_line_ends(text), line_ends) << value << " at " << place;

            const std::uint64_t w = kmac::word::load(text.data());
            for (unsigned byte = 0; byte < 8; ++byte) {
                const auto c = static_cast<unsigned char>(text[byte]);
                // The answer for a byte is the top bit of its lane, with the first character in
                // the lowest lane: byte 2 is read at 0x800000.
                const std::uint64_t bit = std::uint64_t{0x80} << (8 * byte);
                EXPECT_EQ((kmac::word::equal_to(w, static_cast<unsigned char>(value)) & bit) != 0, c == value);
                EXPECT_EQ((kmac::word::between(w, '0', '9') & bit) != 0, c >= '0' && c <= '9');
            }
        }
    }
}

TEST(word_at_a_time, counts_and_copies_longer_texts) {
    // The lengths are 0, 1000 and 71: nothing at all, 125 whole words, and 8 words with a tail of
    // 7 bytes.
    for (const std::string& text : {std::string(), std::string(1000, '\n'), "abc\nx\n" + std::string(61, 'q') + "\nend"}) {
        std::string out(text.size(), '?');
        const std::uint64_t line_ends = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
        EXPECT_EQ(kmac::count_line_ends(text), line_ends);
        EXPECT_EQ(kmac::copy_counting_lines(out.data(), text, true), line_ends);
        std::string expected = text;
        for (char& c : expected) c = capital(c);
        EXPECT_EQ(out, expected);
    }
}

}  // namespace
