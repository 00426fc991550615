#include "kbuild/expression.hpp"

#include <limits>

namespace kbuild {

int precedence(binary_operator op) {
    switch (op) {
        case binary_operator::multiply:
        case binary_operator::divide:
        case binary_operator::remainder: return 5;
        case binary_operator::add:
        case binary_operator::subtract: return 4;
        case binary_operator::shift_left:
        case binary_operator::shift_right: return 3;
        case binary_operator::bit_and: return 2;
        case binary_operator::bit_xor: return 1;
        case binary_operator::bit_or: return 0;
    }
    return 0;
}

std::int32_t apply(binary_operator op, std::int32_t left, std::int32_t right, bool& divided_by_zero) {
    auto l = static_cast<std::uint32_t>(left);
    auto r = static_cast<std::uint32_t>(right);
    auto wrap = [](std::uint32_t value) { return static_cast<std::int32_t>(value); };
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    switch (op) {
        case binary_operator::multiply: return wrap(l * r);
        case binary_operator::divide:
            if (right == 0) break;
            if (left == lowest && right == -1) return lowest;
            return left / right;
        case binary_operator::remainder:
            if (right == 0) break;
            if (right == -1) return 0;
            return left % right;
        case binary_operator::add: return wrap(l + r);
        case binary_operator::subtract: return wrap(l - r);
        case binary_operator::shift_left: return wrap(l << (r & 31u));
        case binary_operator::shift_right: return left >> (r & 31u);
        case binary_operator::bit_and: return wrap(l & r);
        case binary_operator::bit_xor: return wrap(l ^ r);
        case binary_operator::bit_or: return wrap(l | r);
    }
    divided_by_zero = true;
    return 0;
}

}  // namespace kbuild
