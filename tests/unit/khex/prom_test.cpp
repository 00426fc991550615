/*
 * Checks the PROM writers and the image parser against text worked out by hand. The writers turn
 * runs of bytes, keyed by start address, into S records, Intel HEX or raw bytes. The parser turns
 * image text into blocks that keep their header line and checksum for later checks.
 */
#include <gtest/gtest.h>

#include "khex/image_file.hpp"
#include "khex/prom_formats.hpp"
#include "khex/report.hpp"

namespace khex {
namespace {

// Past 24 bits of byte address: S3 and S7 records, and the upper half of the
// address in Intel HEX's type 04 record.
TEST(prom_formats, thirty_two_bit_addresses) {
    prom_image prom;
    prom.runs[0x01000000] = {0xAA};
    // S3 check byte: 06 + 01 + AA = B1, whose complement is 4E. Intel HEX negates instead: 01 + AA
    // = AB gives 55.
    EXPECT_EQ(s_records(prom, ""), "S0030000FC\nS30601000000AA4E\nS70500000000FA\n");
    EXPECT_EQ(intel_hex(prom), ":020000040100F9\n:01000000AA55\n:00000001FF\n");
    EXPECT_EQ(raw_binary(prom), "\xAA");
}

// A data record never holds more than 16 bytes: 10 + 16 x 01 = 20, so E0.
TEST(prom_formats, records_of_sixteen_bytes) {
    prom_image prom;
    prom.runs[0] = std::vector<std::uint8_t>(17, 0x01);
    EXPECT_EQ(intel_hex(prom),
              ":1000000001010101010101010101010101010101E0\n"
              ":0100100001EE\n"
              ":00000001FF\n");
}

TEST(parse_image, annotated_words_and_checksums) {
    std::string text =
        "\x1B\x1Bi\n"
        "@PA\n"
        "000100\n"
        "180000 FAR 4 -1 0 \n"
        "00000F\n"
        "#1230018010F\n"
        "@DO\r\n"
        "3C00\r\n"
        "FFFF\r\n"
        "#12300000000\r\n"
        "\x1B\x1Bo\n";
    image_file image = parse_image(text, "x.exe");
    ASSERT_EQ(image.blocks.size(), 2u);
    const image_block& code = image.blocks[0];
    EXPECT_EQ(code.address, 0x100u);
    EXPECT_EQ(code.address_digits, 6);
    ASSERT_EQ(code.words.size(), 2u);
    EXPECT_EQ(code.words[0].value, 0x180000u);
    EXPECT_EQ(code.words[0].annotation, "FAR 4 -1 0 ");
    // The sum includes the address: 100 + 180000 + 0F = 18010F.
    EXPECT_TRUE(code.checksum_good());
    const image_block& data = image.blocks[1];
    EXPECT_EQ(data.memory, 'D');
    EXPECT_EQ(data.type, 'O');
    EXPECT_EQ(data.header_line, 7u);
    EXPECT_EQ(data.computed_checksum(), 0x3C00u + 0xFFFFu);
    // A wrong checksum does not stop the parse; the block merely reports it.
    EXPECT_FALSE(data.checksum_good());
}

TEST(parse_image, an_empty_block_is_an_error) {
    try {
        parse_image("\x1B\x1Bi\n@PA\n0000\n#12300000000\n\x1B\x1Bo\n", "x.exe");
        ADD_FAILURE();
    } catch (const fault& f) {
        EXPECT_EQ(message_line(f.id, f.args), "x.exe: line 4: the block at line 2 has no words");
    }
}

}  // namespace
}  // namespace khex
