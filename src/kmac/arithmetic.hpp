#pragma once

#include <cstdint>
#include <string>

#include "common/wrapping_arithmetic.hpp"

namespace kmac {

// Numbers and constants remember the radix they are printed back in; base-2
// input prints as hexadecimal.
enum class radix { decimal, hexadecimal, octal };

// The canonical printed form: "%ld", "0x%lx" (lower case) or "O#%lo" of the
// 32-bit value.
std::string printed_number(std::int32_t value, radix base);

// Binding of an operator, lower binding tighter: the binary operators in the
// shared order, with the prefix operators placed among them, "~" above "*"
// and unary "-" between "*" and "+" (so "-2*3" is "-(2*3)").
constexpr int binding_of(vsx::binary_operator op) { return 2 * (vsx::tightest_precedence - vsx::precedence(op)) + 2; }
constexpr int complement_binding = binding_of(vsx::binary_operator::multiply) - 1;
constexpr int negate_binding = binding_of(vsx::binary_operator::multiply) + 1;
static_assert(complement_binding > 0 && negate_binding < binding_of(vsx::binary_operator::add));

}  // namespace kmac
