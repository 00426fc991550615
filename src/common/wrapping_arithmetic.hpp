#pragma once

#include <cstdint>

namespace vsx {

// The binary operators of the expressions kcore, kmac and kbuild read.
enum class binary_operator {
    multiply,
    divide,
    remainder,
    add,
    subtract,
    shift_left,
    shift_right,
    bit_and,
    bit_xor,
    bit_or,
};

// How tightly a binary operator binds, higher binding tighter; all of them
// associate to the left. Each program places its prefix operators and
// parentheses around this order.
constexpr int precedence(binary_operator op) {
    switch (op) {
        case binary_operator::multiply:
        case binary_operator::divide:
        case binary_operator::remainder: return 6;
        case binary_operator::add:
        case binary_operator::subtract: return 5;
        case binary_operator::shift_left:
        case binary_operator::shift_right: return 4;
        case binary_operator::bit_and: return 3;
        case binary_operator::bit_xor: return 2;
        case binary_operator::bit_or: return 1;
    }
    return 1;
}
constexpr int loosest_precedence = 1;
constexpr int tightest_precedence = 6;

struct wrapped_result {
    std::int32_t value;
    bool divided_by_zero;  // the value is then 0
};

// One binary operation on 32-bit signed values that wraps instead of
// overflowing: division and remainder truncate toward zero (the lowest value
// divided by -1 is itself, any remainder by -1 is 0), ">>" keeps the sign and
// shift counts use their low five bits. A division or remainder by zero
// gives 0 and says so; the caller reports it.
wrapped_result apply_binary(binary_operator op, std::int32_t left, std::int32_t right);

// Unary "-" (wrapping: the lowest value stays itself) and "~".
std::int32_t negate(std::int32_t value);
std::int32_t complement(std::int32_t value);

}  // namespace vsx
