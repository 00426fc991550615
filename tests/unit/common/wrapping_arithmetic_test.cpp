/*
 * Checks 32-bit arithmetic whose results wrap instead of overflowing, and the order in which
 * binary operators bind. Tables and single calls give operands next to the expected value, mostly
 * at the two ends of the range, where plain signed C++ arithmetic would be undefined. Division by
 * zero is reported through a flag beside the value.
 */
#include "common/wrapping_arithmetic.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>

namespace {

using vsx::binary_operator;

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

// The expected value is the low 32 bits of the exact result, read as signed. 0x10000 * 0x10000 is
// 2^32, whose low bits are 0, and highest * 2 is 2^32 - 2, which reads as -2. lowest / -1 would be
// 2^31, one more than highest, and so comes back as lowest.
TEST(wrapping_arithmetic, binary_operators_wrap_at_32_bits) {
    struct row {
        binary_operator op;
        std::int32_t left, right, value;
        bool divided_by_zero;
    };
    // A remainder takes the sign of the left operand: -7 / 2 is -3, and -7 - (-3 * 2) leaves -1. A
    // shift count of -1 has all low five bits set and so shifts by 31, while 33 shifts by 1.
    for (const row& r : std::initializer_list<row>{
             {binary_operator::add, highest, 1, lowest, false},
             {binary_operator::subtract, lowest, 1, highest, false},
             {binary_operator::multiply, 0x10000, 0x10000, 0, false},
             {binary_operator::multiply, -3, 7, -21, false},
             {binary_operator::multiply, highest, 2, -2, false},
             // Division and remainder truncate toward zero.
             {binary_operator::divide, -7, 2, -3, false},
             {binary_operator::divide, -7, -2, 3, false},
             {binary_operator::divide, 7, -1, -7, false},
             {binary_operator::divide, lowest, -1, lowest, false},
             {binary_operator::remainder, -7, 2, -1, false},
             {binary_operator::remainder, 7, -2, 1, false},
             {binary_operator::remainder, 7, -1, 0, false},
             {binary_operator::remainder, lowest, -1, 0, false},
             // By zero: 0, and the caller is told.
             {binary_operator::divide, 5, 0, 0, true},
             {binary_operator::divide, 0, 0, 0, true},
             {binary_operator::remainder, 5, 0, 0, true},
             {binary_operator::remainder, lowest, 0, 0, true},
             // Shift counts use their low five bits; ">>" keeps the sign.
             {binary_operator::shift_left, 1, 31, lowest, false},
             {binary_operator::shift_left, -1, 31, lowest, false},
             {binary_operator::shift_left, 1, 32, 1, false},
             {binary_operator::shift_left, 1, 33, 2, false},
             {binary_operator::shift_left, 1, -1, lowest, false},
             {binary_operator::shift_right, -16, 2, -4, false},
             {binary_operator::shift_right, lowest, 31, -1, false},
             {binary_operator::shift_right, highest, 31, 0, false},
             {binary_operator::shift_right, 0x40, 32, 0x40, false},
             {binary_operator::shift_right, -1, 0, -1, false},
             {binary_operator::bit_and, 0xff0, 0x0ff, 0x0f0, false},
             {binary_operator::bit_and, 0xF0, 0x3C, 0x30, false},
             {binary_operator::bit_xor, 0xff0, 0x0ff, 0xf0f, false},
             {binary_operator::bit_xor, 0xF0, 0x3C, 0xCC, false},
             {binary_operator::bit_or, 0xf00, 0x00f, 0xf0f, false},
             {binary_operator::bit_or, 0xF0, 0x0F, 0xFF, false},
         }) {
        vsx::wrapped_result result = vsx::apply_binary(r.op, r.left, r.right);
        EXPECT_EQ(result.value, r.value) << static_cast<int>(r.op) << " " << r.left << " " << r.right;
        // The flag is checked in each row, so an ordinary result of 0, as in 7 % -1, must not be
        // mistaken for a division by zero.
        EXPECT_EQ(result.divided_by_zero, r.divided_by_zero) << static_cast<int>(r.op) << " " << r.left;
    }
}

TEST(wrapping_arithmetic, prefix_operators_wrap) {
    EXPECT_EQ(vsx::negate(5), -5);
    // The lowest value has no positive partner: 2^31 wraps back to it.
    EXPECT_EQ(vsx::negate(lowest), lowest);
    EXPECT_EQ(vsx::negate(highest), lowest + 1);
    EXPECT_EQ(vsx::complement(0), -1);
    // Flipping all bits gives -x - 1, here 2^31 - 1.
    EXPECT_EQ(vsx::complement(lowest), highest);
}

TEST(wrapping_arithmetic, precedence_from_the_tightest) {
    // One operator stands for each level, from the tightest to the loosest.
    const binary_operator order[] = {binary_operator::multiply, binary_operator::add, binary_operator::shift_left,
                                     binary_operator::bit_and, binary_operator::bit_xor, binary_operator::bit_or};
    // Comparing neighbours is enough, since a strict order carries over to the pairs further
    // apart.
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_GT(vsx::precedence(order[i - 1]), vsx::precedence(order[i])) << i;
    EXPECT_EQ(vsx::precedence(binary_operator::divide), vsx::precedence(binary_operator::multiply));
    EXPECT_EQ(vsx::precedence(binary_operator::remainder), vsx::precedence(binary_operator::multiply));
    EXPECT_EQ(vsx::precedence(binary_operator::subtract), vsx::precedence(binary_operator::add));
    EXPECT_EQ(vsx::precedence(binary_operator::shift_right), vsx::precedence(binary_operator::shift_left));
    // The two constants must equal the ends of the scale, so a new level outside them has to move
    // them too.
    EXPECT_EQ(vsx::precedence(binary_operator::multiply), vsx::tightest_precedence);
    EXPECT_EQ(vsx::precedence(binary_operator::bit_or), vsx::loosest_precedence);
}

}  // namespace
