/*
 * Checks two readers of earlier link output. One splits a symbol's value field into memory, boot
 * page and address; the other searches an open image for the block holding an address and counts
 * the words from there to its end. Neither throws on bad input here: the first returns no value,
 * the second a default block of length 1 that is not ROM.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "klink/exe_inputs.hpp"
#include "klink/link_context.hpp"

namespace {

struct value_case {
    std::string field;
    std::optional<klink::symbol_value> expected;
};

TEST(SymbolValue, SuffixGivesMemoryAndTheRestIsTheAddress) {
    using klink::symbol_value;
    // The suffix is taken from the end, since b and d are hex digits as well: "3FFFd" is data
    // address 3FFF, and in "00ab12D" the inner b belongs to the address. Program and data values
    // have boot page -1.
    const std::vector<value_case> cases = {
        {"0123p", symbol_value{klink::memory_space::program, -1, 0x123}},
        {"0123P", symbol_value{klink::memory_space::program, -1, 0x123}},
        {"3FFFd", symbol_value{klink::memory_space::data, -1, 0x3FFF}},
        {"00ab12D", symbol_value{klink::memory_space::data, -1, 0xAB12}},
        {"0020b1", symbol_value{klink::memory_space::boot, 1, 0x20}},
        {"0020b7", symbol_value{klink::memory_space::boot, 7, 0x20}},
        // Boot pages end at 7; a value without suffix, digits or with junk is none.
        {"0020b8", std::nullopt},
        {"0020", std::nullopt},
        {"p", std::nullopt},
        {"01zzp", std::nullopt},
        {"", std::nullopt},
    };
    for (const value_case& c : cases) {
        std::optional<symbol_value> got = klink::parse_symbol_value(c.field);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.field;
        // Nothing is left to compare, and reading through an empty optional would be undefined.
        if (!got) continue;
        EXPECT_EQ(got->memory, c.expected->memory) << c.field;
        EXPECT_EQ(got->boot_page, c.expected->boot_page) << c.field;
        EXPECT_EQ(got->address, c.expected->address) << c.field;
    }
}

struct scan_case {
    klink::memory_space memory;
    std::int64_t address;
    std::int64_t length;
    bool rom;
};

TEST(ImageBlockScan, CountsFromTheAddressToTheBlockEnd) {
    std::FILE* image = std::tmpfile();
    ASSERT_NE(image, nullptr);
    const std::string text =
        "\x1b\x1bi\n@PA\n0010\n000001\n000002\n000003\n#12300000016\n"
        "@Do\n3000\n0001\n0002\n#12300003003\n"
        "@BO\n0810\n000001\n#12300000811\n\x1b\x1bo\n";
    // This leaves the stream at its end, so the first scan has to go back to the start itself.
    std::fputs(text.c_str(), image);
    // The program block holds 0010 to 0012, so address 0012 leaves one word. That equals the
    // default for no block, so a length of 1 alone does not show that a block was found.
    const std::vector<scan_case> cases = {
        {klink::memory_space::program, 0x10, 3, false},  // the block's start
        {klink::memory_space::program, 0x12, 1, false},  // its last word
        {klink::memory_space::program, 0x13, 1, false},  // past its end: the default
        {klink::memory_space::program, 0x0F, 1, false},  // before its start
        {klink::memory_space::data, 0x3001, 1, true},    // lower-case type letter
        {klink::memory_space::data, 0x10, 1, false},     // another memory's block
        {klink::memory_space::boot, 0x810, 1, true},
    };
    for (const scan_case& c : cases) {
        klink::image_block block = klink::scan_image_block(image, c.memory, c.address);
        EXPECT_EQ(block.length, c.length) << static_cast<int>(c.memory) << " " << c.address;
        EXPECT_EQ(block.rom, c.rom) << static_cast<int>(c.memory) << " " << c.address;
        EXPECT_EQ(std::ftell(image), 0);  // rewound for the next scan
    }
    std::fclose(image);
}

TEST(ImageBlockScan, TruncatedImageIsNoBlock) {
    std::FILE* image = std::tmpfile();
    ASSERT_NE(image, nullptr);
    std::fputs("@PA\n", image);
    // The image ends before the block's address, so even address 0 must not match it.
    EXPECT_EQ(klink::scan_image_block(image, klink::memory_space::program, 0).length, 1);
    std::fclose(image);
}

}  // namespace
