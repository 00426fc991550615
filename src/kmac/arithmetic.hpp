#pragma once

#include <cstdint>
#include <string>

namespace kmac {

// Numbers and constants remember the radix they are printed back in; base-2
// input prints as hexadecimal.
enum class radix { decimal, hexadecimal, octal };

// The canonical printed form: "%ld", "0x%lx" (lower case) or "O#%lo" of the
// 32-bit value.
std::string printed_number(std::int32_t value, radix base);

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

// Binding of an operator, 1 for the tightest. The prefix operators sit
// among them: "~" at 1, unary "-" at 3.
int precedence(binary_operator op);
constexpr int complement_precedence = 1;
constexpr int negate_precedence = 3;

struct binary_result {
    std::int32_t value;
    bool divided_by_zero;  // the value is then 0
};

// 32-bit signed arithmetic that wraps instead of overflowing; shift counts
// use their low five bits and ">>" keeps the sign.
binary_result apply_binary(binary_operator op, std::int32_t left, std::int32_t right);
std::int32_t negate(std::int32_t value);
std::int32_t complement(std::int32_t value);

}  // namespace kmac
