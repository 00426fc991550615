/*
 * Evaluates expression texts and checks the value or the error, together with the names that were
 * still undefined. A helper gathers the names through a callback while the evaluator runs, so
 * their order is the order of evaluation. Tables cover the plain values and errors, and separate
 * tests cover the names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kasm/expression.hpp"
#include "kasm/messages.hpp"

namespace {

struct outcome {
    kasm::expression_value result;
    std::vector<std::string> undefined;
};

outcome evaluate(const std::string& text) {
    outcome o;
    // The callback adds to o during the call and the result is stored after it; names are kept as
    // reported, repeats included.
    o.result = kasm::evaluate_expression(text, [&](const std::string& name) { o.undefined.push_back(name); });
    return o;
}

TEST(expression, values) {
    struct row {
        const char* text;
        std::int32_t value;
    };
    // The first character of a constant is the low byte: 'ab' is 98 * 256 + 97 = 25185. Characters
    // are signed, so '\377a' is 97 * 256 - 1. "1 | 2 == 2" compares first and gives 1 | 1.
    // Division by zero gives 0 and is still ok.
    for (const row& r : std::initializer_list<row>{
             {"0x1F", 31}, {"0xa", 10}, {"017", 15}, {"10u", 10}, {"10SU", 10}, {"7s", 7}, {"0", 0},
             {"1 = 1", 1}, {"1 == 2", 0}, {"1 != 2", 1},
             {"-1 >> 1", -1}, {"1 << 33", 2}, {"-8 >> 33", -4},
             {"2 ? 3 : 4 ? 5 : 6", 3}, {"0 ? 3 : 0 ? 5 : 6", 6},
             {"'ab'", 25185}, {"'\\101'", 65}, {"'\\n'", 10}, {"'\\q'", 'q'}, {"'\\377'", -1},
             {"'\\377a'", 97 * 256 - 1},
             {"7 / 2", 3}, {"-7 / 2", -3}, {"-7 % 2", -1}, {"5 / 0", 0}, {"5 % 0", 0},
             {"(-2147483647 - 1) / -1", -2147483647 - 1}, {"(-2147483647 - 1) % -1", 0},
             {"2147483647 + 1", -2147483647 - 1}, {"65536 * 65536", 0},
             {"1 + 2 * 3", 7}, {"(1 + 2) * 3", 9}, {"10 - 2 - 3", 5},
             {"!0", 1}, {"!5", 0}, {"~0", -1}, {"- -3", 3},
             {"1 < 2", 1}, {"2 <= 2", 1}, {"3 > 4", 0}, {"-1 < 0", 1}, {"4 >= 5", 0},
             {"6 & 3", 2}, {"6 | 3", 7}, {"6 ^ 3", 5}, {"2 && 3", 1}, {"0 || 0", 0}, {"0 || 7", 1},
             {"1 | 2 == 2", 1}, {"\t1\x01+\x02 1", 2},
         }) {
        outcome o = evaluate(r.text);
        EXPECT_TRUE(o.result.ok) << r.text;
        EXPECT_EQ(o.result.value, r.value) << r.text;
        EXPECT_TRUE(o.undefined.empty()) << r.text;
    }
}

TEST(expression, errors) {
    struct row {
        const char* text;
        const char* error;
    };
    // In "09" the leading 0 means octal, so the 9 is left over, just like the 2 in "1 2".
    for (const row& r : std::initializer_list<row>{
             {"1 2", "Ill-formed expression"}, {"09", "Ill-formed expression"}, {"1 )", "Ill-formed expression"},
             {"1 ? 2", "Bad query"}, {"(1", "Bad factor"}, {"((1) + 2", "Bad factor"},
             {"''", "Illegal character constant"}, {"'abcde'", "Illegal character constant"},
             {"'ab", "Illegal character constant"},
         }) {
        outcome o = evaluate(r.text);
        EXPECT_FALSE(o.result.ok) << r.text;
        EXPECT_STREQ(o.result.error, r.error) << r.text;
    }
}

// A name left after expansion is 0 and is named once; no name at all (an
// empty operand, a unary plus) names nothing.
TEST(expression, names_left_are_zero) {
    outcome o = evaluate("FOO + 1");
    EXPECT_EQ(o.result.value, 1);
    EXPECT_EQ(o.undefined, std::vector<std::string>{"FOO"});

    o = evaluate("");
    EXPECT_TRUE(o.result.ok);
    EXPECT_EQ(o.result.value, 0);
    EXPECT_EQ(o.undefined, std::vector<std::string>{""});

    // The plus finds an empty operand on its left, so this is 0 + 1 with one empty name reported.
    o = evaluate("+1");
    EXPECT_EQ(o.result.value, 1);
    EXPECT_EQ(o.undefined, std::vector<std::string>{""});

    // Names are cut to 32 characters, and "definedX" is an ordinary name, not the operator with an
    // operand X.
    o = evaluate(std::string(40, 'N') + " || definedX");
    EXPECT_EQ(o.undefined, (std::vector<std::string>{std::string(32, 'N'), "definedX"}));
}

// Both operands of every operator are evaluated, so both names are reported.
TEST(expression, both_operands_are_evaluated) {
    // In C the 0 would skip A and the 1 would skip B.
    outcome o = evaluate("0 && A || 1 || B");
    EXPECT_EQ(o.result.value, 1);
    EXPECT_EQ(o.undefined, (std::vector<std::string>{"A", "B"}));
}

}  // namespace
