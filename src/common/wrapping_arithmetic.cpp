/*
 * Carries out 32-bit signed operations with wrapping results. Where signed arithmetic could
 * overflow, the operands are turned into unsigned values, whose arithmetic wraps by definition,
 * and the result's bits are turned back.
 */
#include "common/wrapping_arithmetic.hpp"

#include <limits>

namespace vsx {
namespace {

std::uint32_t bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }
std::int32_t from_bits(std::uint32_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

wrapped_result apply_binary(binary_operator op, std::int32_t left, std::int32_t right) {
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    switch (op) {
        case binary_operator::multiply: return {from_bits(bits(left) * bits(right)), false};
        case binary_operator::divide:
            if (right == 0) return {0, true};
            // The true quotient, 2147483648, does not fit in 32 bits, and the plain division would
            // be undefined behaviour.
            if (left == lowest && right == -1) return {lowest, false};
            return {left / right, false};
        case binary_operator::remainder:
            if (right == 0) return {0, true};
            // This must be settled before the % below, which is undefined for the lowest value and
            // -1 although the answer is 0.
            if (right == -1) return {0, false};
            return {left % right, false};
        case binary_operator::add: return {from_bits(bits(left) + bits(right)), false};
        case binary_operator::subtract: return {from_bits(bits(left) - bits(right)), false};
        case binary_operator::shift_left: return {from_bits(bits(left) << (bits(right) & 31u)), false};
        case binary_operator::shift_right: {
            // Only the low five bits count, so 33 shifts by 1 and -1 shifts by 31.
            unsigned count = bits(right) & 31u;
            // The arithmetic shift written out, so that it reads the same
            // whatever the compiler does with negative numbers.
            std::uint32_t shifted = bits(left) >> count;
            // Fills the vacated top bits with ones: -8 shifted by 1 is first 0x7FFFFFFC, the mask
            // is 0x80000000, and together they give 0xFFFFFFFC, which is -4.
            if (left < 0 && count != 0) shifted |= ~(~std::uint32_t{0} >> count);
            return {from_bits(shifted), false};
        }
        case binary_operator::bit_and: return {left & right, false};
        case binary_operator::bit_xor: return {left ^ right, false};
        case binary_operator::bit_or: return {left | right, false};
    }
    return {0, false};
}

std::int32_t negate(std::int32_t value) { return from_bits(0u - bits(value)); }

std::int32_t complement(std::int32_t value) { return ~value; }

}  // namespace vsx
