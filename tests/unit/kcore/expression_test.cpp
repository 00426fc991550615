/*
 * Checks how the expression parser evaluates constant text, what it prints and where it stops.
 * Each test passes text to evaluate, which builds a fresh context, scanner and parser and returns
 * success, value, printed messages and the class of the token left over. Since no state passes
 * from one call to the next, the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kcore/module_parser.hpp"

namespace {

using namespace kcore;

struct evaluated {
    bool ok;
    std::int32_t value;
    std::string output;  // what was printed
    int rest;            // the token after the expression
};

// The parser works on a current token, so advance must load the first one before expression is
// called. Messages go to a temporary file through ctx.out, which is rewound and read back before
// it is closed.
evaluated evaluate(const std::string& text, bool no_semantic_check = false) {
    assembler_context ctx;
    ctx.opts.no_semantic_check = no_semantic_check;
    ctx.position.file_name = "e.dsp";
    std::FILE* out = std::tmpfile();
    ctx.out = out;
    scanner sc(ctx, text);
    module_parser parser(ctx, sc);
    parser.advance();
    evaluated result{};
    result.ok = parser.expression(result.value, msg::expecting_constant);
    result.rest = parser.current().cls;
    std::rewind(out);
    int c;
    while ((c = std::fgetc(out)) != EOF) result.output += static_cast<char>(c);
    std::fclose(out);
    return result;
}

TEST(expression, precedence_and_arithmetic) {
    struct row {
        const char* text;
        std::int32_t value;
    };
    // The backslash divides and % gives the remainder, both rounding toward zero, so -7\2 is -3.
    // Results wrap to 32 bits: 2147483647+1 becomes the smallest value. A shift count counts
    // modulo 32, so 1<<33 shifts by 1 and gives 2. In 1|2^3&4 the & goes first: 3&4 is 0, and the
    // rest gives 3.
    const row rows[] = {
        {"3+4*2", 11},          {"10-4-3", 3},         {"1<<2+1", 8},          {"6&3|8", 10},
        {"-2*3", -6},           {"7\\2", 3},           {"-7\\2", -3},          {"-7%2", -1},
        {"~0", -1},             {"- -5", 5},           {"(1+2)*3", 9},         {"5^3", 6},
        {"1|2^3&4", 3},         {"-8>>1", -4},         {"1<<33", 2},           {"2147483647+1", -2147483647 - 1},
        {"h#7fffffff*2", -2},   {"(((((7)))))", 7},    {"0x80000000\\-1", -2147483647 - 1},
        {"0x80000000%-1", 0},
    };
    for (const row& r : rows) {
        evaluated e = evaluate(r.text);
        EXPECT_TRUE(e.ok) << r.text;
        EXPECT_EQ(e.value, r.value) << r.text;
        EXPECT_EQ(e.output, "") << r.text;
        EXPECT_EQ(e.rest, tok_end) << r.text;
    }
}

TEST(expression, division_by_zero_prints_and_gives_zero) {
    // The failed division counts as 0 and evaluation goes on, so 0+1 gives 1 and the parser still
    // reports success.
    evaluated div = evaluate("7\\0+1");
    EXPECT_TRUE(div.ok);
    EXPECT_EQ(div.value, 1);
    EXPECT_EQ(div.output, "Divide by zero in expression\n");
    evaluated rem = evaluate("7%(2-2)");
    EXPECT_EQ(rem.value, 0);
    EXPECT_EQ(rem.output, "Divide by zero in expression\n");
}

TEST(expression, stops_before_what_is_not_an_operator) {
    evaluated e = evaluate("2+3 ) ;");
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.value, 5);
    EXPECT_EQ(e.rest, ')');
    EXPECT_EQ(evaluate("4/2").rest, '/');  // "/" separates qualifiers, it does not divide
}

TEST(expression, malformed_expressions_report_once) {
    EXPECT_EQ(evaluate(";").output, "kcore: e.dsp,  line 1:  expecting a constant at symbol ';'\n");
    EXPECT_EQ(evaluate("1+;").output, "kcore: e.dsp,  line 1:  expecting a constant at symbol ';'\n");
    EXPECT_EQ(evaluate("(1+2;").output, "kcore: e.dsp,  line 1:  expecting ')' at symbol ';'\n");
    EXPECT_FALSE(evaluate("(1+2;").ok);
}

TEST(expression, caret_before_a_constant_needs_no_semantic_checks) {
    // With checks on, the 5 is reported and counts as 0, which leaves 0+1. With checks off the
    // caret has no effect on the constant, so 5+1 gives 6.
    evaluated checked = evaluate("^5+1");
    EXPECT_TRUE(checked.ok);
    EXPECT_EQ(checked.value, 1);
    EXPECT_EQ(checked.output, "kcore: e.dsp,  line 1:  expecting an identifier at symbol '5'\n");
    evaluated unchecked = evaluate("^5+1", true);
    EXPECT_EQ(unchecked.value, 6);
    EXPECT_EQ(unchecked.output, "");
}

TEST(expression, deep_nesting_does_not_exhaust_the_stack) {
    // The depth is even, so the minus signs cancel in pairs and 3 stays 3.
    const std::size_t depth = 200000;
    std::string text = std::string(depth, '(') + "1" + std::string(depth, ')');
    EXPECT_EQ(evaluate(text).value, 1);
    std::string negations = std::string(depth, '-') + "3";
    EXPECT_EQ(evaluate(negations).value, 3);
}

}  // namespace
