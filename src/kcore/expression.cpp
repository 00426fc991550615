#include <cstdint>

#include "kcore/report.hpp"
#include "kcore/messages.hpp"
#include "kcore/module_parser.hpp"
#include "common/format.hpp"
#include "common/wrapping_arithmetic.hpp"

namespace kcore {
namespace {

// The shared operator of a binary parser operator. A template, so that the
// parser's own operator type is deduced rather than named outside the class.
template <typename parser_operator>
vsx::binary_operator shared_operator(parser_operator op) {
    switch (op) {
    case parser_operator::mul: return vsx::binary_operator::multiply;
    case parser_operator::div: return vsx::binary_operator::divide;
    case parser_operator::mod: return vsx::binary_operator::remainder;
    case parser_operator::add: return vsx::binary_operator::add;
    case parser_operator::sub: return vsx::binary_operator::subtract;
    case parser_operator::shl: return vsx::binary_operator::shift_left;
    case parser_operator::shr: return vsx::binary_operator::shift_right;
    case parser_operator::bit_and: return vsx::binary_operator::bit_and;
    case parser_operator::bit_xor: return vsx::binary_operator::bit_xor;
    default: break;
    }
    return vsx::binary_operator::bit_or;
}

}  // namespace

// An open parenthesis binds below every operator, the prefix operators above.
int module_parser::precedence(expr_op op) const {
    switch (op) {
    case expr_op::paren: return vsx::loosest_precedence - 1;
    case expr_op::neg:
    case expr_op::bit_not: return vsx::tightest_precedence + 1;
    default: return vsx::precedence(shared_operator(op));
    }
}

// Applies the operator on top of the stack to its operands, in the shared
// 32-bit wrapping arithmetic.
void module_parser::reduce_top() {
    expr_op op = ops_.back();
    ops_.pop_back();
    if (op == expr_op::neg || op == expr_op::bit_not) {
        std::int32_t& v = values_.back();
        if (op == expr_op::neg && v == INT32_MIN) expression_exact_ = false;
        v = op == expr_op::neg ? vsx::negate(v) : vsx::complement(v);
        return;
    }
    std::int32_t right = values_.back();
    values_.pop_back();
    std::int32_t& left = values_.back();
    vsx::wrapped_result result = vsx::apply_binary(shared_operator(op), left, right);
    // Whether the 32-bit result is the exact one.
    const std::int64_t l = left, r = right;
    std::int64_t exact = result.value;
    switch (op) {
    case expr_op::add: exact = l + r; break;
    case expr_op::sub: exact = l - r; break;
    case expr_op::mul: exact = l * r; break;
    case expr_op::shl: exact = l * (std::int64_t{1} << (r & 31)); break;
    default: break;
    }
    if (exact != result.value) expression_exact_ = false;
    if (result.divided_by_zero) report_here(ctx_, false, "Divide by zero in expression\n");
    left = result.value;
}

// The binary operator a token class stands for; paren for none.
module_parser::expr_op module_parser::binary_operator(int cls) {
    switch (cls) {
    case '*': return expr_op::mul;
    case '\\': return expr_op::div;
    case '%': return expr_op::mod;
    case '+': return expr_op::add;
    case '-': return expr_op::sub;
    case tok_shift_left: return expr_op::shl;
    case tok_shift_right: return expr_op::shr;
    case '&': return expr_op::bit_and;
    case '^': return expr_op::bit_xor;
    case '|': return expr_op::bit_or;
    default: return expr_op::paren;
    }
}

// Operator precedence with explicit stacks, so that no nesting depth of the
// input can exhaust the machine stack.
bool module_parser::expression(std::int32_t& value, msg missing_operand) {
    ops_.clear();
    values_.clear();
    expression_exact_ = true;
    std::size_t open_parens = 0;
    bool want_operand = true;
    bool first = true;
    // Most expressions are one constant, which needs no stacks.
    if (is(tok_constant)) {
        const std::int32_t constant = cur_.value;
        if (cur_.wide) expression_exact_ = false;
        advance();
        if (binary_operator(cur_.cls) == expr_op::paren) {
            value = constant;
            return true;
        }
        values_.push_back(constant);
        want_operand = false;
        first = false;
    }
    while (true) {
        if (want_operand) {
            if (is('-') || is('~')) {
                ops_.push_back(is('-') ? expr_op::neg : expr_op::bit_not);
            } else if (is('(')) {
                ops_.push_back(expr_op::paren);
                ++open_parens;
            } else if (is(tok_constant)) {
                values_.push_back(cur_.value);
                if (cur_.wide) expression_exact_ = false;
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
        const expr_op op = binary_operator(cur_.cls);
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
