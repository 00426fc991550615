#pragma once

#include <cstdint>

namespace kbuild {

enum class binary_operator { multiply, divide, remainder, add, subtract, shift_left, shift_right, bit_and, bit_xor, bit_or };

// Binding strength: higher binds tighter; all binary operators associate to the left.
int precedence(binary_operator op);

// One binary operation on 32-bit signed values: wrapping arithmetic,
// division and remainder truncating toward zero, an arithmetic right shift,
// shift counts taken from their low five bits. A division or remainder by
// zero gives 0 and sets divided_by_zero.
std::int32_t apply(binary_operator op, std::int32_t left, std::int32_t right, bool& divided_by_zero);

}  // namespace kbuild
