#include "kmac/arithmetic.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using kmac::binary_operator;

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

TEST(arithmetic, binary_operators_wrap_at_32_bits) {
    struct row {
        binary_operator op;
        std::int32_t left, right, value;
        bool divided_by_zero;
    };
    for (const row& r : std::initializer_list<row>{
             {binary_operator::add, highest, 1, lowest, false},
             {binary_operator::subtract, lowest, 1, highest, false},
             {binary_operator::multiply, 0x10000, 0x10000, 0, false},
             {binary_operator::multiply, -3, 7, -21, false},
             {binary_operator::divide, -7, 2, -3, false},
             {binary_operator::divide, lowest, -1, lowest, false},
             {binary_operator::divide, 5, 0, 0, true},
             {binary_operator::remainder, -7, 2, -1, false},
             {binary_operator::remainder, lowest, -1, 0, false},
             {binary_operator::remainder, 5, 0, 0, true},
             {binary_operator::shift_left, 1, 31, lowest, false},
             {binary_operator::shift_left, 1, 33, 2, false},
             {binary_operator::shift_left, 1, -1, lowest, false},
             {binary_operator::shift_right, -16, 2, -4, false},
             {binary_operator::shift_right, lowest, 31, -1, false},
             {binary_operator::shift_right, 0x40, 32, 0x40, false},
             {binary_operator::bit_and, 0xff0, 0x0ff, 0x0f0, false},
             {binary_operator::bit_xor, 0xff0, 0x0ff, 0xf0f, false},
             {binary_operator::bit_or, 0xf00, 0x00f, 0xf0f, false},
         }) {
        kmac::binary_result result = kmac::apply_binary(r.op, r.left, r.right);
        EXPECT_EQ(result.value, r.value) << static_cast<int>(r.op) << ' ' << r.left << ' ' << r.right;
        EXPECT_EQ(result.divided_by_zero, r.divided_by_zero) << static_cast<int>(r.op);
    }
    EXPECT_EQ(kmac::negate(lowest), lowest);
    EXPECT_EQ(kmac::complement(0), -1);
}

TEST(arithmetic, printed_forms_are_32_bits_wide) {
    EXPECT_EQ(kmac::printed_number(-1, kmac::radix::decimal), "-1");
    EXPECT_EQ(kmac::printed_number(-1, kmac::radix::hexadecimal), "0xffffffff");
    EXPECT_EQ(kmac::printed_number(-1, kmac::radix::octal), "O#37777777777");
    EXPECT_EQ(kmac::printed_number(0, kmac::radix::hexadecimal), "0x0");
    EXPECT_EQ(kmac::printed_number(8, kmac::radix::octal), "O#10");
    EXPECT_EQ(kmac::printed_number(lowest, kmac::radix::decimal), "-2147483648");
}

}  // namespace
