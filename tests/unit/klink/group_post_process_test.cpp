/*
 * Checks the step that completes words left open for names defined in another group.
 * read_annotation splits an image line into its word, the name and the numbers after it;
 * finished_word puts the name's address or length into the word; cross_group_table supplies that
 * address and length by name.
 */
#include <gtest/gtest.h>

#include "klink/group_globals.hpp"
#include "klink/group_post_process.hpp"

namespace {

// An annotation needs a name and all its numbers: one number alone, or an x among them, leaves the
// line plain.
TEST(group_post_process, plain_lines_have_no_annotation) {
    for (const char* line : {"\x1b\x1bi\n", "@PA\n", "0100\n", "183010\n", "#123005B02C0\n", "0002 NAME\n",
                             "0002 NAME 1\n", "0002 NAME x 1 1\n", ""}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(klink::read_annotation(line));
    }
}

TEST(group_post_process, finished_words) {
    struct row {
        const char* line;
        std::int64_t address;
        std::int64_t length;
        const char* finished;
    };
    // In the first row 1800A0 loses the 14 bits from bit 4 and becomes 180000, then 0x123 shifted
    // by 4 adds 1230. In the second the offset -1 makes the address 0x122. A data line ending in 0
    // has six digits, and the address goes in 8 bits up: 0x100 turns 000200 into 010200.
    for (const row& r : std::initializer_list<row>{
             // code words: the field from bit 4 is cleared, then the address goes in
             {"1800A0 G 4 0 0 \n", 0x123, 0, "181230\n"},
             {"18FFF0 G 4 -1 0 \n", 0x123, 0, "181220\n"},
             {"400000 G 8 2 0 \n", 0x100, 0, "410200\n"},
             {"180000 G 4 0 1 \n", 0x100, 0x20, "180200\n"},
             // the long-address form splits the address over two fields
             {"030100 G 4 16 0 \n", 0x301, 0, "033110\n"},
             {"030000 G 4 0 0 \n", 0x3123, 0, "03123C\n"},
             // whatever the reference adds, the word keeps 24 bits
             {"180000 G 20 0 0 \n", 0xFFFF, 0, "F80000\n"},
             {"180000 G 99 0 0 \n", 0xFFFF, 0, "180000\n"},
             // data words: address or length, in data or program memory
             {"0002 G 0 1\n", 0x100, 0, "0102\n"},
             {"0000 G 1 1 \n", 0x100, 4, "0004\n"},
             {"FFFF G 0 1\n", 0x2, 0, "0001\n"},
             {"000200 G 0 0\n", 0x100, 0, "010200\n"},
             {"000001 G 1 0 \n", 0x100, 0x30, "003001\n"},
         }) {
        SCOPED_TRACE(r.line);
        std::optional<klink::image_annotation> a = klink::read_annotation(r.line);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->name, "G");
        // Both values are passed; the annotation's length flag decides which one is used.
        EXPECT_EQ(klink::finished_word(*a, r.address, r.length).text, r.finished);
    }
}

TEST(group_post_process, first_group_defining_a_name_answers) {
    klink::cross_group_table table;
    table.add("G", 0x100, 2);
    table.add("H", 0x200, 3);
    table.add("G", 0x300, 4);
    auto g = table.find("G");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->address, 0x100);
    EXPECT_EQ(g->length, 2);
    EXPECT_EQ(table.find("H")->address, 0x200);
    // Names are compared with case.
    EXPECT_FALSE(table.find("g"));
}

}  // namespace
