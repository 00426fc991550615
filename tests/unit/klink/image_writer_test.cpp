/*
 * Checks the path from an object file record to the text of the image file. Field readers take
 * names and numbers from a record, the opcode class tells how a value fits into a code word, and
 * the image stream collects word lines with a checksum for each block. The later tests run whole
 * records through fix_code_word and write_init_record in a group link, and add overlay lines to a
 * symbol file. Image lines are held in the stream until flush_image, so the tests flush before
 * they read the file back.
 */
#include <gtest/gtest.h>

#include "file_text.hpp"

#include <cstdio>
#include <string>

#include "klink/code_fixup.hpp"
#include "klink/image_stream.hpp"
#include "klink/init_records.hpp"
#include "klink/link_context.hpp"
#include "klink/record_fields.hpp"
#include "klink/symbol_file.hpp"
#include "klink/symbol_table.hpp"
#include "klink/text_input.hpp"

namespace {

// The position moves through the line as a caller would move it: each reader stops one past the
// blank that ends its field, and the += steps over the comma and the letter of the next field.
TEST(record_fields, names_and_numbers_end_at_a_blank) {
    std::string line = "$cA00000 .u" + std::string(40, 'N') + " ,f08 , ,oZZ ";
    std::size_t at = 2;
    EXPECT_EQ(klink::read_hex(line, at), 0xA00000);
    // The six digits are at 2 to 7 and the blank at 8, so the position becomes 9.
    EXPECT_EQ(at, 9u);
    at += 2;
    EXPECT_EQ(klink::read_name(line, at), std::string(32, 'N'));  // the rest of the field is skipped
    EXPECT_EQ(line.substr(at, 4), ",f08");
    at += 2;
    EXPECT_EQ(klink::read_hex(line, at), 8);
    at += 1;
    // A field that starts with a blank: no number, and the position stays.
    std::size_t blank = at;
    EXPECT_EQ(klink::read_hex(line, at), -1);
    EXPECT_EQ(at, blank);
    EXPECT_EQ(klink::read_name(line, at), "");
    // Unlike read_hex, read_name steps over a blank it starts on, so a loop over names still
    // advances.
    EXPECT_EQ(at, blank + 1);
    at += 2;
    // ZZ has no hex digit, but the field is not empty: the result is 0, not -1, and the position
    // passes the field.
    EXPECT_EQ(klink::read_hex(line, at), 0);  // no digits before the blank
    EXPECT_EQ(at, line.size());
    EXPECT_EQ(klink::read_hex(line, at), -1);
    EXPECT_EQ(klink::read_name(line, at), "");
    std::size_t wide = 0;
    EXPECT_EQ(klink::read_hex("123456789 ", wide), 0x23456789);  // 32 bits, wrapping
}

// Digits of either case count, and any character next to them in the
// character set ends the number.
TEST(record_fields, hex_digits_of_both_cases_and_their_neighbours) {
    struct row {
        std::string text;
        std::int64_t value;
        std::size_t used;  // digits read by the plain reader
    };
    const row rows[] = {
        {"09afAF ", 0x09AFAF, 6}, {"aBcDeF ", 0xABCDEF, 6}, {"12/ ", 0x12, 2}, {"12: ", 0x12, 2},
        {"12@ ", 0x12, 2},        {"12G ", 0x12, 2},        {"12` ", 0x12, 2}, {"12g ", 0x12, 2},
        {"FFFFFFFFF ", 0xFFFFFFFF, 9},
    };
    for (const row& r : rows) {
        std::size_t at = 0;
        EXPECT_EQ(klink::read_hex(r.text, at), r.value) << r.text;
        // The reader with a position skips the rest of the field too: "12G " gives 0x12 and ends
        // at 4, while the plain reader below reports 2 digits used.
        EXPECT_EQ(at, r.text.size()) << r.text;  // on past the blank
        std::size_t used = 0;
        EXPECT_EQ(klink::read_hex(std::string_view(r.text), &used), static_cast<std::uint32_t>(r.value)) << r.text;
        EXPECT_EQ(used, r.used) << r.text;
    }
}

TEST(opcode_classes, top_bits_choose_the_class_in_table_order) {
    struct row {
        std::uint32_t opcode;
        int number;
        bool length;
        std::int64_t limit;
    };
    // Several classes are tested with their first and last opcode, such as A00000 and BFFFFF, to
    // show that the lower bits play no part. Number 0 means that no class matches; the 14-bit
    // limit 0x3FFF still applies then.
    const row rows[] = {
        {0xA00000, 1, true, 0x3FFF}, {0xBFFFFF, 1, true, 0x3FFF}, {0x800000, 2, false, 0x3FFF},
        {0x400000, 3, true, 0xFFFF}, {0x4FFFFF, 3, true, 0xFFFF}, {0x300000, 4, true, 0x3FFF},
        {0x180000, 5, false, 0x3FFF}, {0x1FFFFF, 5, false, 0x3FFF}, {0x140000, 6, false, 0x3FFF},
        {0x030000, 7, false, 0x3FFF}, {0x600000, 0, false, 0x3FFF}, {0xC00000, 0, false, 0x3FFF},
        {0x100000, 0, false, 0x3FFF}, {0x000000, 0, false, 0x3FFF}, {0x020000, 0, false, 0x3FFF},
    };
    for (const row& r : rows) {
        klink::opcode_class c = klink::classify_opcode(r.opcode);
        EXPECT_EQ(c.number, r.number) << std::hex << r.opcode;
        EXPECT_EQ(c.length_honoured, r.length) << std::hex << r.opcode;
        EXPECT_EQ(c.limit, r.limit) << std::hex << r.opcode;
    }
    EXPECT_EQ(klink::classify_opcode(0x800000).memory, klink::memory_space::data);
    EXPECT_EQ(klink::classify_opcode(0x140000).kind, klink::symbol_kind::label);
}

TEST(opcode_classes, insertion_shifts_or_splits) {
    // This class splits the value: the low 12 bits, ABC, go in from bit 4, and the two bits above
    // them, 2, go in at bit 2 as 8.
    EXPECT_EQ(klink::insert_field(0x030000, 7, 0x2ABC, 4), 0x03ABC8u);
    // The other classes shift: 0x100 moved up by 8 is 0x10000.
    EXPECT_EQ(klink::insert_field(0x300000, 4, 0x100, 8), 0x310000u);
    EXPECT_EQ(klink::insert_field(0x400000, 3, 0xFFFF, 4), 0x4FFFF0u);
    // A field position outside the word takes nothing, and nothing spills
    // beyond 24 bits.
    EXPECT_EQ(klink::insert_field(0x400000, 3, 0xFFFF, -1), 0x400000u);
    EXPECT_EQ(klink::insert_field(0x400000, 3, 0xFFFF, 40), 0x400000u);
    // 0xFFFF moved up by 20 leaves four bits inside the word, F00000, which cover the 4 already
    // there.
    EXPECT_EQ(klink::insert_field(0x400000, 3, 0xFFFF, 20), 0xF00000u);
}

TEST(buffer_files, each_line_gives_one_word_or_none) {
    struct row {
        const char* line;
        const char* dm;  // nullptr: skipped
        const char* pm;
    };
    // Without a decimal point the digits are hex and fill the word from the left, so 12 gives
    // 1200, and a stray character inside counts as 0, as in 1g23. With a point the text is a
    // number in C notation, cut towards zero: -3.7 becomes -3, or FFFD, and 017. is octal 15. A
    // leading blank gives a zero word, but a line of blanks gives none.
    const row rows[] = {
        {"7FFF ! full scale\n", "7FFF", "7FFF00"},
        {"12\n", "1200", "120000"},
        {"0.5\n", "0000", "000000"},
        {"-3.7\n", "FFFD", "FFFFFD"},
        {"0x20.\n", "0020", "000020"},
        {"017.\n", "000F", "00000F"},
        {"HELLO\n", nullptr, nullptr},
        {"\n", nullptr, nullptr},
        {"   \n", nullptr, nullptr},
        {"0\n", "0000", "000000"},
        {"ab{comment}\n", "AB00", "AB0000"},
        {"1g2345678\n", "1023", "102345"},
        {"FACE", "FACE", "FACE00"},
        {" 12\n", "0000", "000000"},
        {"{0}\n", nullptr, nullptr},
        {"0!x\n", "0000", "000000"},
    };
    for (const row& r : rows) {
        for (bool pm : {false, true}) {
            const char* expected = pm ? r.pm : r.dm;
            std::optional<klink::buffer_word> word = klink::convert_buffer_line(r.line, pm);
            if (!expected) {
                EXPECT_FALSE(word) << r.line;
                continue;
            }
            ASSERT_TRUE(word) << r.line;
            EXPECT_EQ(word->text, expected) << r.line;
            // The value must be the same word as the text, so a negative number is already cut to
            // the word's width.
            EXPECT_EQ(word->value, std::stoul(expected, nullptr, 16)) << r.line;
        }
    }
}

TEST(image_stream, checksums_wrap_and_words_outside_blocks_are_dropped) {
    klink::image_stream image;
    vsx::file_handle file(std::tmpfile());
    ASSERT_TRUE(file);
    image.file = file.get();
    // No block is open yet, so this word must reach neither the file nor a checksum.
    klink::write_word(image, 0x123456, 6);
    klink::open_block(image, 'P', 'A', 0xFFFF, 4);
    for (int i = 0; i < 300; ++i) klink::write_word(image, 0xFFFFFF, 6);
    klink::close_block(image);
    // The image sum takes in the words but not the block address, which the block's own checksum
    // does include. Both this product and the sum wrap at 32 bits.
    EXPECT_EQ(image.image_sum, 300u * 0xFFFFFFu);
    // The address -1 is kept to four digits and counts as FFFF. With the words 2345 and 1 the
    // checksum is 0xFFFF + 0x2345 + 1 = 0x12345.
    klink::open_block(image, 'D', 'O', -1, 4);
    klink::write_word(image, 0x12345, 4);
    klink::write_word(image, 1, 6, "NAME 0 1");
    klink::close_block(image);
    // Closing with no block open writes nothing, so no second checksum line is expected.
    klink::close_block(image);

    std::string expected = "@PA\nFFFF\n";
    for (int i = 0; i < 300; ++i) expected += "FFFFFF\n";
    // 0xFFFF + 300 x 0xFFFFFF = 0x12C00FED3, kept to 32 bits.
    expected += "#1232C00FED3\n@DO\nFFFF\n2345\n000001 NAME 0 1\n#12300012345\n";
    // file_text flushes the C stream, not the lines that the image stream still holds.
    klink::flush_image(image);
    EXPECT_EQ(file_text(image.file), expected);
}

// "%0<digits>X": the digits asked for at least, every digit of the value.
TEST(hex_text, at_least_the_digits_asked_for) {
    struct row {
        std::uint32_t value;
        int digits;
        std::string text;
    };
    const row rows[] = {
        {0, 0, "0"},          {0, 4, "0000"},         {0xA, 1, "A"},           {0xABC, 2, "ABC"},
        {0x12345, 4, "12345"}, {0x1F, 6, "00001F"},     {0xFFFFFFFF, 4, "FFFFFFFF"}, {0x80000000, 8, "80000000"},
        {0x1234567, 7, "1234567"}, {0xBEEF, 10, "000000BEEF"}, {0xDEADBEEF, 12, "0000DEADBEEF"},
    };
    for (const row& r : rows) {
        // The text already there must stay in front of the digits.
        std::string out = "x";
        klink::append_hex(out, r.value, r.digits);
        EXPECT_EQ(out, "x" + r.text) << r.text;
    }
}

// A word line has the digits asked for: the word kept to them, or led by
// zeros past eight.
TEST(image_stream, words_of_every_width) {
    struct row {
        std::uint32_t word;
        int digits;
        std::string annotation;
        std::string line;
    };
    const row rows[] = {
        {0x7, 0, "", "0"},          {0xFF, 1, "", "F"},          {0x5, 1, "", "5"},
        {0x1234, 3, "", "234"},     {0xABCDEF, 6, "", "ABCDEF"}, {0x12345, 5, "", "12345"},
        {0xA, 7, "X 1 ", "000000A X 1 "},                        {0x89ABCDEF, 8, "", "89ABCDEF"},
        {0x89ABCDEF, 9, "", "089ABCDEF"}, {0x89ABCDEF, 10, "N", "0089ABCDEF N"},
    };
    for (const row& r : rows) {
        klink::image_stream image;
        vsx::file_handle file(std::tmpfile());
        ASSERT_TRUE(file);
        image.file = file.get();
        // Address 0 adds nothing to the checksum, so the block sum is the word alone.
        klink::open_block(image, 'P', 'A', 0, 4);
        klink::write_word(image, r.word, r.digits, r.annotation);
        const std::uint32_t sum = image.block_sum;
        klink::flush_image(image);
        // The block is left open, so no checksum line follows the word.
        EXPECT_EQ(file_text(image.file), "@PA\n0000\n" + r.line + "\n") << r.line;
        // The sum counts the word as written: 0xFF in one digit adds F, and a word given no digits
        // adds 0.
        EXPECT_EQ(sum, std::stoul(r.line.substr(0, r.line.find(' ')), nullptr, 16)) << r.line;
    }
}

// The lines reach the file in pieces; many pieces' worth arrive whole and in
// order, and a flush leaves nothing behind.
TEST(image_stream, lines_of_many_pieces_arrive_in_order) {
    klink::image_stream image;
    vsx::file_handle file(std::tmpfile());
    ASSERT_TRUE(file);
    image.file = file.get();
    klink::write_start_mark(image);
    klink::open_block(image, 'P', 'A', 0, 4);
    // Forms the digits separately from append_hex, so that a fault there cannot hide in the
    // expected text. It fills from the last digit back and keeps the low four bits each time.
    auto hex = [](std::uint32_t value, int digits) {
        std::string text(static_cast<std::size_t>(digits), '0');
        for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
        return text;
    };
    std::string expected = "\x1B\x1Bi\n@PA\n0000\n";
    std::uint32_t sum = 0;
    // At 7 characters a line this makes 280000 characters. The sum of the words, 799980000, still
    // fits in 32 bits.
    for (std::uint32_t i = 0; i < 40000; ++i) {
        klink::write_word(image, i, 6);
        expected += hex(i, 6) + "\n";
        sum += i;
    }
    klink::close_block(image);
    klink::write_end_mark(image);
    expected += "#123" + hex(sum, 8) + "\n\x1B\x1Bo\n";
    klink::flush_image(image);
    EXPECT_EQ(image.pending_size, 0u);
    EXPECT_EQ(file_text(image.file), expected);
}

// A group's references to names that another group defines: the words
// carry what the post-processing needs, and each goes to the list of
// references left open.
TEST(group_references, words_are_annotated_and_listed) {
    using klink::symbol_fields;
    using klink::symbol_kind;
    klink::link_context ctx;
    // Group mode makes a reference to an external symbol an annotated word to be finished later.
    ctx.group_mode = true;
    ctx.out = std::tmpfile();
    ctx.names.display = "grp";
    std::FILE* external_list = std::tmpfile();
    ctx.external_symbols = external_list;
    klink::index module = klink::make_symbol(ctx, "MOD", symbol_fields{.kind = symbol_kind::module, .memory = klink::memory_space::program});
    klink::index label = klink::make_symbol(ctx, "HERE", symbol_fields{.kind = symbol_kind::label, .memory = klink::memory_space::program, .address = 0x20, .length = 0});
    // EXT has no address in this group; the numbers after its name in the image tell the later
    // step how to compute the word.
    klink::make_symbol(ctx, "EXT", symbol_fields{.kind = symbol_kind::external});
    klink::make_symbol(ctx, "V", symbol_fields{.kind = symbol_kind::variable, .memory = klink::memory_space::data, .address = 0x3000, .length = 4});
    ASSERT_NE(label, klink::none);

    klink::image_pass pass;
    vsx::file_handle image(std::tmpfile());
    pass.main.file = image.get();
    pass.module = module;
    pass.input_name = "mod.cde";
    klink::open_block(pass.main, 'P', 'A', 0, 4);
    // The offset goes into the word at once, 3 shifted by 4 giving 180030, and is repeated in the
    // annotation after the bit position 4.
    klink::fix_code_word(ctx, pass, "$c180000 .uEXT ,f04 ,o0003 ");
    // FFFF is read as -1. The annotation carries it, while the field in the word stays 0.
    klink::fix_code_word(ctx, pass, "$c180000 .uEXT ,f04 ,oFFFF ");  // below 0: no message in a group run
    // The l field asks for the length of EXT instead of its address, so the last number is 1.
    klink::fix_code_word(ctx, pass, "$cA00000 .uEXT ,f04 ,l ");
    // A label of run time referenced while boot page 0 is written.
    pass.page = 1;
    // HERE is defined in this group, so the word is final: 0x20 shifted by 4 gives 180200, with no
    // annotation.
    klink::fix_code_word(ctx, pass, "$c180000 .uHERE ,f04 ");
    pass.page = 0;
    klink::close_block(pass.main);
    // The record opens and closes its own block at the address of V, 0x3000, so the code block has
    // to be closed first. It gives the address of EXT plus 2, the length of EXT and the plain
    // value 7. The checksum is 0x3000 + 2 + 0 + 7 = 0x3009; annotations do not count.
    klink::write_init_record(ctx, pass, "$iV ,pEXT ,o0002 ,lEXT 000007 ", 0);
    klink::flush_image(pass.main);

    EXPECT_EQ(file_text(pass.main.file),
              "@PA\n0000\n"
              "180030 EXT 4 3 0 \n"
              "180000 EXT 4 -1 0 \n"
              "A00000 EXT 4 0 1 \n"
              "180200\n"
              "#12300E80230\n"
              "@DA\n3000\n0002 EXT 0 1\n0000 EXT 1 1 \n0007\n#12300003009\n");
    std::string listed;
    // Three references come from the code words and two from the init record; HERE is not external
    // and is not listed.
    for (int i = 0; i < 5; ++i) listed += " EXT in module mod.cde is located externally\n";
    EXPECT_EQ(file_text(external_list), listed);
    EXPECT_EQ(file_text(ctx.out),
              "klink: grp, (warning) HERE of MOD ref'd in MOD is not part of boot page 0; ref'd as if it is\n");
    EXPECT_FALSE(ctx.link_error);
    std::fclose(external_list);
    std::fclose(ctx.out);
}

// The marker for a missing file differs from an empty text, so a test can tell that the file was
// not created.
std::string read_file(const std::string& name) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return "(missing)";
    std::string text = file_text(file);
    std::fclose(file);
    return text;
}

TEST(hardware_overlays, lines_follow_the_first_line_of_the_symbol_file) {
    klink::link_context ctx;
    ctx.out = std::tmpfile();
    std::string name = testing::TempDir() + "hw_overlay.sym";
    std::FILE* file = std::fopen(name.c_str(), "w");
    ASSERT_TRUE(file);
    // The literal is split because the d would otherwise be read as a further digit of the hex
    // escape.
    std::fputs("\x1b\x1b" "d\n_processor_5631 5631d\n_mMAIN 0000p\n\x1b\x1bo\n", file);
    std::fclose(file);
    // The flag picks the ending, p when true and d when false, and the number is the first value,
    // 0x12 giving 0012. Names lose their extension and are cut to 22 characters, which with the 11
    // of the prefix makes 33.
    klink::add_hardware_overlay_lines(
        ctx, name, {{"page1.exe", true, 1}, {"a_rather_long_name_of_a_data_overlay.x.exe", false, 0x12}});
    EXPECT_EQ(read_file(name),
              "\x1b\x1b" "d\n"
              "_f_HWOVLAY_page1 0001p\n"
              "_OVLAY_REG_page1 002ep\n"
              "_f_HWOVLAY_a_rather_long_name_of_ 0012d\n"
              "_OVLAY_REG_a_rather_long_name_of_ 002fd\n"
              "_processor_5631 5631d\n_mMAIN 0000p\n\x1b\x1bo\n");
    // Reading to the end leaves the stream at its end, so the message from the next call can be
    // written there.
    EXPECT_EQ(file_text(ctx.out), "");

    // A symbol file that is not there stays so, with a warning.
    std::remove(name.c_str());
    klink::add_hardware_overlay_lines(ctx, name, {{"page1.exe", true, 1}});
    EXPECT_EQ(file_text(ctx.out), "klink: , can't create file " + name + "\n");
    EXPECT_EQ(read_file(name), "(missing)");
    std::fclose(ctx.out);
}

}  // namespace
