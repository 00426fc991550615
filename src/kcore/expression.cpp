#include "kcore/diagnostics.hpp"
#include "kcore/messages.hpp"
#include "kcore/module_parser.hpp"
#include "common/format.hpp"

namespace kcore {
namespace {

std::uint32_t u(std::int32_t v) { return static_cast<std::uint32_t>(v); }
std::int32_t s(std::uint32_t v) { return static_cast<std::int32_t>(v); }

}  // namespace

int module_parser::precedence(expr_op op) const {
    switch (op) {
    case expr_op::paren: return 0;
    case expr_op::bit_or: return 1;
    case expr_op::bit_xor: return 2;
    case expr_op::bit_and: return 3;
    case expr_op::shl:
    case expr_op::shr: return 4;
    case expr_op::add:
    case expr_op::sub: return 5;
    case expr_op::mul:
    case expr_op::div:
    case expr_op::mod: return 6;
    case expr_op::neg:
    case expr_op::bit_not: return 7;
    }
    return 0;
}

// Applies the operator on top of the stack to its operands. Arithmetic is
// 32-bit and wraps; division truncates toward zero.
void module_parser::reduce_top() {
    expr_op op = ops_.back();
    ops_.pop_back();
    if (op == expr_op::neg || op == expr_op::bit_not) {
        std::int32_t& v = values_.back();
        v = op == expr_op::neg ? s(0u - u(v)) : s(~u(v));
        return;
    }
    std::int32_t right = values_.back();
    values_.pop_back();
    std::int32_t& left = values_.back();
    switch (op) {
    case expr_op::mul: left = s(u(left) * u(right)); break;
    case expr_op::div:
    case expr_op::mod:
        if (right == 0) {
            vsx::print_to(ctx_.out, "Divide by zero in expression\n");
            left = 0;
        } else if (right == -1) {
            left = op == expr_op::div ? s(0u - u(left)) : 0;
        } else {
            left = op == expr_op::div ? left / right : left % right;
        }
        break;
    case expr_op::add: left = s(u(left) + u(right)); break;
    case expr_op::sub: left = s(u(left) - u(right)); break;
    case expr_op::shl: left = s(u(left) << (u(right) & 31u)); break;
    case expr_op::shr: left = left >> (u(right) & 31u); break;
    case expr_op::bit_and: left &= right; break;
    case expr_op::bit_xor: left ^= right; break;
    case expr_op::bit_or: left |= right; break;
    default: break;
    }
}

// Operator precedence with explicit stacks, so that no nesting depth of the
// input can exhaust the machine stack.
bool module_parser::expression(std::int32_t& value, unsigned missing_operand) {
    ops_.clear();
    values_.clear();
    std::size_t open_parens = 0;
    bool want_operand = true;
    bool first = true;
    while (true) {
        if (want_operand) {
            if (is('-') || is('~')) {
                ops_.push_back(is('-') ? expr_op::neg : expr_op::bit_not);
            } else if (is('(')) {
                ops_.push_back(expr_op::paren);
                ++open_parens;
            } else if (is(tok_constant)) {
                values_.push_back(cur_.value);
                want_operand = false;
            } else if (is('^') && peek().cls == tok_constant) {
                // "^" before a constant is only allowed without semantic checks.
                advance();
                std::int32_t v = cur_.value;
                if (!ctx_.opts.no_semantic_check) {
                    error(msg::expecting_identifier);
                    v = 0;
                }
                values_.push_back(v);
                want_operand = false;
            } else {
                error(first ? missing_operand : msg::expecting_constant);
                return false;
            }
            first = false;
            advance();
            continue;
        }
        expr_op op = expr_op::paren;
        switch (cur_.cls) {
        case '*': op = expr_op::mul; break;
        case '\\': op = expr_op::div; break;
        case '%': op = expr_op::mod; break;
        case '+': op = expr_op::add; break;
        case '-': op = expr_op::sub; break;
        case tok_shift_left: op = expr_op::shl; break;
        case tok_shift_right: op = expr_op::shr; break;
        case '&': op = expr_op::bit_and; break;
        case '^': op = expr_op::bit_xor; break;
        case '|': op = expr_op::bit_or; break;
        default: break;
        }
        if (op == expr_op::paren) {
            // A ")" closes a parenthesis of this expression, or ends it.
            if (!is(')') || open_parens == 0) break;
            while (ops_.back() != expr_op::paren) reduce_top();
            ops_.pop_back();
            --open_parens;
            advance();
            continue;
        }
        while (!ops_.empty() && precedence(ops_.back()) >= precedence(op)) reduce_top();
        ops_.push_back(op);
        want_operand = true;
        advance();
    }
    if (open_parens > 0) {
        error(msg::expecting_paren);
        return false;
    }
    while (!ops_.empty()) reduce_top();
    value = values_.back();
    return true;
}

}  // namespace kcore
