#include "kmac/arithmetic.hpp"

#include <limits>

#include "common/format.hpp"

namespace kmac {
namespace {

std::uint32_t bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }
std::int32_t from_bits(std::uint32_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

std::string printed_number(std::int32_t value, radix base) {
    // The values are 32 bits wide however wide long is here.
    switch (base) {
        case radix::hexadecimal: return vsx::format_text("0x%lx", static_cast<unsigned long>(bits(value)));
        case radix::octal: return vsx::format_text("O#%lo", static_cast<unsigned long>(bits(value)));
        case radix::decimal: break;
    }
    return vsx::format_text("%ld", static_cast<long>(value));
}

int precedence(binary_operator op) {
    switch (op) {
        case binary_operator::multiply:
        case binary_operator::divide:
        case binary_operator::remainder: return 2;
        case binary_operator::add:
        case binary_operator::subtract: return 4;
        case binary_operator::shift_left:
        case binary_operator::shift_right: return 5;
        case binary_operator::bit_and: return 6;
        case binary_operator::bit_xor: return 7;
        case binary_operator::bit_or: return 8;
    }
    return 8;
}

binary_result apply_binary(binary_operator op, std::int32_t left, std::int32_t right) {
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    switch (op) {
        case binary_operator::multiply: return {from_bits(bits(left) * bits(right)), false};
        case binary_operator::divide:
            if (right == 0) return {0, true};
            if (left == lowest && right == -1) return {lowest, false};
            return {left / right, false};
        case binary_operator::remainder:
            if (right == 0) return {0, true};
            if (right == -1) return {0, false};
            return {left % right, false};
        case binary_operator::add: return {from_bits(bits(left) + bits(right)), false};
        case binary_operator::subtract: return {from_bits(bits(left) - bits(right)), false};
        case binary_operator::shift_left: return {from_bits(bits(left) << (bits(right) & 31u)), false};
        case binary_operator::shift_right: {
            unsigned count = bits(right) & 31u;
            // Arithmetic shift written out, so it does not depend on how the
            // compiler shifts negative numbers.
            std::uint32_t shifted = bits(left) >> count;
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

}  // namespace kmac
