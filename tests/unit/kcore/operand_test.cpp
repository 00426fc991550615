/*
 * Checks how the parser reads operands that start with a symbol operator: % for length, ^ for
 * address, ~ and PAGE. read_operand declares a fixed set of symbols, parses one operand and
 * flattens the result, so that a test can compare a constant or a reference together with the
 * printed messages. A new context for each call keeps symbols and messages apart.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kcore/module_parser.hpp"

namespace {

using namespace kcore;

struct operand_result {
    std::int32_t value = 0;
    bool is_constant = false;
    std::string reference;
    std::int32_t offset = 0;
    bool length = false, b_reference = false, page = false;
    std::string output;
};

// Reads one symbol operand with a few symbols of each kind declared.
operand_result read_operand(const std::string& text, bool fourteen_bit = true, bool segmented = false) {
    assembler_context ctx;
    ctx.segmented = segmented;
    ctx.position.file_name = "o.dsp";
    std::FILE* out = std::tmpfile();
    ctx.out = out;
    auto declare = [&](const char* name, symbol_kind kind, std::int32_t size) {
        symbol& s = ctx.symbols[ctx.symbols.intern(name)];
        s.kind = kind;
        s.size = size;
    };
    // The names are declared in capitals because the scanner folds the lower-case test text before
    // looking them up. BIG has size 16384, one more than the largest 14-bit value, 16383.
    declare("BUF", symbol_kind::variable, 8);
    declare("BIG", symbol_kind::variable, 16384);
    declare("P", symbol_kind::port, 1);
    declare("EXT", symbol_kind::external, 0);
    declare("LAB", symbol_kind::label, 0);
    scanner sc(ctx, text);
    module_parser parser(ctx, sc);
    parser.advance();
    operand_result r;
    value_operand operand;
    // Reading is expected to succeed even for operands that print an error, so the error tests
    // look at output rather than at a failed result.
    const bool read = parser.symbol_operand(fourteen_bit, operand);
    EXPECT_TRUE(read) << text;
    if (read) {
        r.value = operand.value;
        // An operand without a symbol reference is a plain constant. Otherwise the symbol, offset
        // and flags are copied out while the context still exists.
        r.is_constant = !operand.reference;
        if (const std::optional<operand_reference>& ref = operand.reference) {
            r.reference = ctx.symbols[ref->symbol].name;
            r.offset = ref->offset;
            r.length = ref->length;
            r.b_reference = ref->b_reference;
            r.page = ref->page;
        }
    }
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) r.output += static_cast<char>(c);
    std::fclose(out);
    return r;
}

TEST(symbol_operand, length_of_each_kind) {
    // The size of a declared variable is known, so the length folds to a constant: 8+1 is 9. A
    // port gives 0 although its declared size is 1.
    operand_result var = read_operand("%buf+1");
    EXPECT_TRUE(var.is_constant);
    EXPECT_EQ(var.value, 9);
    EXPECT_EQ(var.reference, "");
    EXPECT_EQ(read_operand("%p").value, 0);
    EXPECT_TRUE(read_operand("%p").is_constant);

    // The length of an external symbol stays a reference, with the length flag set and the number
    // in parentheses as its offset.
    operand_result ext = read_operand("%ext(2)");
    EXPECT_FALSE(ext.is_constant);
    EXPECT_EQ(ext.reference, "EXT");
    EXPECT_TRUE(ext.length);
    EXPECT_EQ(ext.offset, 2);

    const std::string length_error = "kcore: o.dsp,  line 1:  illegal length specified\n";
    // Here 8-9 gives -1, which is out of range. For BIG it is the 14-bit limit that fails, and
    // passing false for fourteen_bit lifts it.
    EXPECT_EQ(read_operand("%buf-9").output, length_error);
    EXPECT_EQ(read_operand("%big").output, length_error);
    EXPECT_EQ(read_operand("%big", false).output, "");
    EXPECT_EQ(read_operand("%lab").output, "kcore: o.dsp,  line 1:  illegal length operator usage\n");
}

TEST(symbol_operand, address_b_reference_and_page) {
    operand_result address = read_operand("^buf-1");
    EXPECT_EQ(address.reference, "BUF");
    EXPECT_EQ(address.offset, -1);
    EXPECT_FALSE(address.length);

    operand_result b = read_operand("~lab+4");
    EXPECT_TRUE(b.b_reference);
    EXPECT_EQ(b.offset, 4);

    // PAGE needs a segmented context, which the last argument turns on. Without it the same
    // operand prints an error.
    operand_result page = read_operand("PAGE buf", true, true);
    EXPECT_TRUE(page.page);
    EXPECT_EQ(page.reference, "BUF");
    EXPECT_EQ(read_operand("PAGE buf").output, "kcore: o.dsp,  line 1:  Segment command in non-segmented file\n");
}

}  // namespace
