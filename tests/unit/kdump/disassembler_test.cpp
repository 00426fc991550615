#include "kdump/disassembler.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>

#include "kcore/instruction_tables.hpp"
#include "kcore/keywords.hpp"

namespace {

// Every layout the encoder builds words from is read back by some word:
// words of the layout's fixed bits with field values drawn from a simple
// generator.
TEST(disassembler, reads_every_layout_of_the_encoder) {
    for (const kcore::named_layout& entry : kcore::all_layouts) {
        const std::uint32_t fields = ~kcore::fixed_mask(*entry.layout) & 0xFFFFFFu;
        std::uint32_t seed = 12345;
        bool hit = false;
        for (int n = 0; n < 5000 && !hit; ++n) {
            seed = seed * 1103515245u + 12345u;
            const std::uint32_t word = entry.layout->fixed | ((seed >> 4) & fields);
            const auto d = kdump::disassemble(word);
            hit = d && d->layout == entry.name;
        }
        EXPECT_TRUE(hit) << entry.name;
    }
}

// The words of a layout's fixed bits alone, or with other bits, that the
// encoder never writes.
TEST(disassembler, words_that_decode_to_nothing) {
    for (std::uint32_t word : {0x000007u, 0xFFFFFFu, 0x040001u, 0x0C0001u, 0x028003u, 0x0E010Fu, 0x20000Fu,
                               0x300000u, 0x096000u, 0x0D0C20u}) {
        EXPECT_FALSE(kdump::disassemble(word).has_value()) << std::hex << word;
        std::ostringstream expected;
        expected << ".WORD 0x" << std::uppercase << std::hex << std::setw(6) << std::setfill('0') << word;
        EXPECT_EQ(kdump::statement_text(word), expected.str());
    }
}

// The spellings are those of the assembler's keyword table.
TEST(disassembler, register_names_are_the_assemblers_keywords) {
    for (unsigned code = 0; code < 64; ++code) {
        const std::string_view name = kdump::register_name(code);
        if (!kcore::is_coded_register(static_cast<kcore::dsp_register>(code))) {
            EXPECT_TRUE(name.empty()) << code;
            continue;
        }
        const auto keyword = kcore::find_keyword(name);
        ASSERT_TRUE(keyword.has_value()) << name;
        EXPECT_EQ(keyword->value, static_cast<std::int32_t>(code)) << name;
    }
}

TEST(disassembler, names_fill_the_operand_field) {
    const kdump::operand_namer namer = [](kdump::operand_kind kind, std::uint32_t value) -> std::optional<std::string> {
        if (kind == kdump::operand_kind::code_address && value == 5) return "LOOP_TOP";
        if (kind == kdump::operand_kind::data_address) return "BUF";
        return std::nullopt;
    };
    EXPECT_EQ(kdump::statement_text(0x1C0050, namer), "IF EQ CALL LOOP_TOP");
    EXPECT_EQ(kdump::statement_text(0x1C0060, namer), "IF EQ CALL h#0006");
    EXPECT_EQ(kdump::statement_text(0x800001, namer), "AX1 = DM(BUF)");
    EXPECT_EQ(kdump::statement_text(0x400009, namer), "SE = h#0000");
}

}  // namespace
