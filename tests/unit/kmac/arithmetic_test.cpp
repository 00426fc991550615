/*
 * Checks the ranking of the expression operators and the printed forms of numbers. A smaller
 * binding number means a tighter operator, and the prefix operators share one scale with the
 * binary ones.
 */
#include "kmac/arithmetic.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>

namespace {

// This value has no positive counterpart in 32 bits, so printing it by negating first would
// overflow.
constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();

TEST(arithmetic, prefix_operators_bind_among_the_binary_ones) {
    using vsx::binary_operator;
    // From the tightest to the loosest: "~", "* / %", unary "-", "+ -",
    // "<< >>", "&", "^", "|".
    const int order[] = {kmac::complement_binding,
                         kmac::binding_of(binary_operator::multiply),
                         kmac::negate_binding,
                         kmac::binding_of(binary_operator::add),
                         kmac::binding_of(binary_operator::shift_left),
                         kmac::binding_of(binary_operator::bit_and),
                         kmac::binding_of(binary_operator::bit_xor),
                         kmac::binding_of(binary_operator::bit_or)};
    // Strictly smaller at every step, so no two neighbouring levels may share a number. Unary
    // minus is looser than "*" but tighter than "+": -2*3 groups as -(2*3), and -2+3 as (-2)+3.
    for (std::size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1], order[i]) << i;
    EXPECT_GT(kmac::complement_binding, 0);  // an open parenthesis is 0
    EXPECT_EQ(kmac::binding_of(binary_operator::divide), kmac::binding_of(binary_operator::multiply));
    EXPECT_EQ(kmac::binding_of(binary_operator::remainder), kmac::binding_of(binary_operator::multiply));
    EXPECT_EQ(kmac::binding_of(binary_operator::subtract), kmac::binding_of(binary_operator::add));
    EXPECT_EQ(kmac::binding_of(binary_operator::shift_right), kmac::binding_of(binary_operator::shift_left));
}

TEST(arithmetic, printed_forms_are_32_bits_wide) {
    EXPECT_EQ(kmac::printed_number(-1, kmac::radix::decimal), "-1");
    EXPECT_EQ(kmac::printed_number(-1, kmac::radix::hexadecimal), "0xffffffff");
    // Ten octal digits hold 30 bits and the leading 3 the other two, which makes 32.
    EXPECT_EQ(kmac::printed_number(-1, kmac::radix::octal), "O#37777777777");
    EXPECT_EQ(kmac::printed_number(0, kmac::radix::hexadecimal), "0x0");
    EXPECT_EQ(kmac::printed_number(8, kmac::radix::octal), "O#10");
    EXPECT_EQ(kmac::printed_number(lowest, kmac::radix::decimal), "-2147483648");
}

}  // namespace
