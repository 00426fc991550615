// The right-hand sides of computations: ALU operations after AR, AF or NONE,
// MAC operations after MR or MF, and shifter operations after SR, SE or SB.

#include "kcore/instruction_parser.hpp"
#include "kcore/messages.hpp"

namespace kcore {

namespace {

// AY0, AY1 and AF start the forms that begin with a Y operand; every other
// register is taken as an X operand, which the encoder checks.
bool is_alu_y(dsp_register r) { return operand_code(alu_y_operands, r).has_value(); }

bool is_one(const token& t) { return t.cls == tok_constant && t.value == 1; }

constexpr std::int32_t hi_value = 42;  // the keyword value of HI; LO has its own

}  // namespace

std::optional<alu_constant> instruction_parser::constant_operand(bool negate) {
    if (!is(tok_constant)) return std::nullopt;
    note(operand_slot::y);
    const std::int32_t value = cur().value;
    alu_constant c{negate ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value)) : value, !cur().radix};
    advance();
    return c;
}

// A lone register operand: AY0, AY1 or AF as the y operand of y_form, any
// other register as the x operand of x_form. False when the token is none.
bool instruction_parser::lone_register(alu_operation& op, alu_form y_form, alu_form x_form) {
    const std::optional<dsp_register> r = register_of(cur());
    if (!r) return false;
    if (is_alu_y(*r)) {
        note(operand_slot::y);
        op.y = *r;
        op.form = y_form;
    } else {
        note(operand_slot::x);
        op.x = *r;
        op.form = x_form;
    }
    advance();
    return true;
}

// y - x (or c - x) with both operands taken, and its "+ C - 1".
std::optional<instruction_parser::piece> instruction_parser::y_minus_x(alu_operation op) {
    op.form = alu_form::y_minus_x;
    if (!carry_minus_one(op, alu_form::y_minus_x_plus_c_minus_1)) return std::nullopt;
    return multifunction_part{op};
}

// The y operand after a binary operator: a register, or a constant ("-c"
// too where negative_allowed). False after message 15 when it is neither.
bool instruction_parser::y_operand(alu_operation& op, bool negative_allowed) {
    if (const std::optional<dsp_register> y = register_of(cur())) {
        note(operand_slot::y);
        advance();
        op.y = *y;
        return true;
    }
    const bool negate = negative_allowed && is('-');
    if (negate) advance();
    const std::optional<alu_constant> c = constant_operand(negate);
    if (!c) {
        fail(msg::illegal_operand);
        return false;
    }
    op.y = *c;
    return true;
}

// "+ C - 1" after the forms that take it.
bool instruction_parser::carry_minus_one(alu_operation& op, alu_form with_carry) {
    if (!is('+')) return true;
    advance();
    if (!expect(kw_c, msg::expecting_carry)) return false;
    if (!expect('-', msg::expecting_minus)) return false;
    if (!is_one(cur())) {
        fail(msg::expecting_one);
        return false;
    }
    advance();
    op.form = with_carry;
    return true;
}

// After "AR =", "AF =" or "NONE =". data_allowed: AR outside IF, which also
// takes moves, loads and reads.
std::optional<instruction_parser::piece> instruction_parser::alu_rhs(dsp_register destination, bool data_allowed) {
    // The third part of a statement with one read must be the other read.
    if (data_allowed && missing_read_) return register_rhs(destination);
    alu_operation op;
    op.destination = destination;
    switch (cur().cls) {
    case kw_pass: advance(); return pass_rhs(op);
    case kw_not: advance(); return not_rhs(op);
    case kw_abs: {
        advance();
        const std::optional<dsp_register> x = register_operand(operand_slot::x, msg::illegal_xop);
        if (!x) return std::nullopt;
        op.form = alu_form::abs_x;
        op.x = *x;
        return multifunction_part{op};
    }
    case kw_tstbit:
    case kw_setbit:
    case kw_clrbit:
    case kw_tglbit: return bit_rhs(destination);
    case '-': advance(); return alu_after_minus(op, data_allowed);
    case '+': {
        if (!data_allowed) return fail(msg::illegal_rhs);
        advance();
        if (!is(tok_constant)) return fail(msg::illegal_rhs);
        value_operand data;
        data.value = cur().value;
        advance();
        return decoded_instruction{load_immediate{destination, data}};
    }
    case tok_constant: {
        const std::optional<alu_constant> c = constant_operand(false);
        if (is('-') && register_of(peek())) {
            // c - x [+ C - 1]
            advance();
            op.x = *register_of(cur());
            note(operand_slot::x);
            advance();
            op.y = *c;
            return y_minus_x(op);
        }
        if (!data_allowed) return fail(msg::expecting_minus);
        // A constant with an offset is the data of a load.
        const std::optional<std::int32_t> off = p_.offset();
        if (!off) return std::nullopt;
        value_operand data;
        data.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(c->value) + static_cast<std::uint32_t>(*off));
        return decoded_instruction{load_immediate{destination, data}};
    }
    case kw_dm:
    case kw_pm:
    case kw_io:
    case '^':
    case '%':
    case kw_page:
        if (!data_allowed) return fail(msg::illegal_rhs);
        return register_rhs(destination);
    default: break;
    }
    const std::optional<dsp_register> first = register_of(cur());
    if (!first) return fail(msg::illegal_rhs);
    if (data_allowed && (peek().cls == ';' || peek().cls == ',')) return register_rhs(destination);
    if (is_alu_y(*first)) {
        note(operand_slot::y);
        advance();
        op.y = *first;
        return alu_after_y(op);
    }
    note(operand_slot::x);
    advance();
    op.x = *first;
    return alu_after_x(op);
}

// x + y [+ C], x + C [- 1], x + c [+ C], x - y [+ C - 1], x - c [+ C - 1],
// x AND/OR/XOR y, c or -c.
std::optional<instruction_parser::piece> instruction_parser::alu_after_x(alu_operation op) {
    switch (cur().cls) {
    case '+': {
        advance();
        if (is(kw_c)) {
            advance();
            op.form = alu_form::x_plus_c;
            if (is('-')) {
                advance();
                if (!is_one(cur())) return fail(msg::expecting_one);
                advance();
                op.form = alu_form::x_plus_c_minus_1;
            }
            return multifunction_part{op};
        }
        // "x + -c" is refused: a "-" after "+" is no operand.
        if (!y_operand(op, false)) return std::nullopt;
        op.form = alu_form::x_plus_y;
        if (is('+')) {
            advance();
            if (!expect(kw_c, msg::expecting_carry)) return std::nullopt;
            op.form = alu_form::x_plus_y_plus_c;
        }
        return multifunction_part{op};
    }
    case '-': {
        advance();
        if (!y_operand(op, false)) return std::nullopt;
        op.form = alu_form::x_minus_y;
        if (!carry_minus_one(op, alu_form::x_minus_y_plus_c_minus_1)) return std::nullopt;
        return multifunction_part{op};
    }
    case kw_and:
    case kw_or:
    case kw_xor: {
        op.form = is(kw_and) ? alu_form::x_and_y : is(kw_or) ? alu_form::x_or_y : alu_form::x_xor_y;
        advance();
        if (!y_operand(op, true)) return std::nullopt;
        return multifunction_part{op};
    }
    default: return fail(msg::expecting_binary_operator);
    }
}

// y + 1, y - 1, y - x [+ C - 1].
std::optional<instruction_parser::piece> instruction_parser::alu_after_y(alu_operation op) {
    switch (cur().cls) {
    case '+':
        advance();
        if (!is_one(cur())) return fail(msg::expecting_one);
        advance();
        op.form = alu_form::y_plus_1;
        return multifunction_part{op};
    case '-':
        advance();
        if (is(tok_constant)) {
            if (!is_one(cur())) return fail(msg::expecting_one);
            advance();
            op.form = alu_form::y_minus_1;
            return multifunction_part{op};
        }
        if (const std::optional<dsp_register> x = register_of(cur())) {
            note(operand_slot::x);
            advance();
            op.x = *x;
            return y_minus_x(op);
        }
        return fail(msg::illegal_operand);
    default: return fail(msg::expecting_binary_operator);
    }
}

// After a leading "-": - x, - y, - x + C - 1, - x + c [+ C - 1],
// - x - c [+ C - 1], -c - x [+ C - 1], and for AR the load of -c.
std::optional<instruction_parser::piece> instruction_parser::alu_after_minus(alu_operation op, bool data_allowed) {
    if (lone_register(op, alu_form::minus_y, alu_form::minus_x)) {
        if (op.form == alu_form::minus_y) return multifunction_part{op};
        if (is('+')) {
            advance();
            if (is(kw_c)) {
                advance();
                if (!expect('-', msg::expecting_minus)) return std::nullopt;
                if (!is_one(cur())) return fail(msg::expecting_one);
                advance();
                op.form = alu_form::minus_x_plus_c_minus_1;
                return multifunction_part{op};
            }
            const std::optional<alu_constant> c = constant_operand(false);
            if (!c) return fail(msg::expecting_carry);
            op.y = *c;
            return y_minus_x(op);
        }
        if (is('-')) {
            advance();
            const std::optional<alu_constant> c = constant_operand(true);
            if (!c) return fail(msg::illegal_operand);
            op.y = *c;
            return y_minus_x(op);
        }
        return multifunction_part{op};
    }
    const std::optional<alu_constant> c = constant_operand(true);
    if (!c) return fail(msg::illegal_operand);
    if (is('-')) {
        advance();
        const std::optional<dsp_register> x = register_operand(operand_slot::x, msg::illegal_xop);
        if (!x) return std::nullopt;
        op.x = *x;
        op.y = *c;
        return y_minus_x(op);
    }
    if (!data_allowed) return fail(msg::expecting_minus);
    value_operand data;
    data.value = c->value;
    return decoded_instruction{load_immediate{op.destination, data}};
}

// PASS x, PASS y, PASS c, PASS -c, PASS +c.
std::optional<instruction_parser::piece> instruction_parser::pass_rhs(alu_operation op) {
    if (lone_register(op, alu_form::pass_y, alu_form::pass_x)) return multifunction_part{op};
    const bool negate = is('-');
    if (negate || is('+')) advance();
    const std::optional<alu_constant> c = constant_operand(negate);
    if (!c) return fail(msg::illegal_operand);
    switch (c->value) {
    case 0: op.form = alu_form::pass_0; break;
    case 1: op.form = alu_form::pass_1; break;
    case -1: op.form = alu_form::pass_minus_1; break;
    default:
        op.form = alu_form::pass_y;
        op.y = *c;
        break;
    }
    return multifunction_part{op};
}

// NOT x, NOT y, NOT 0.
std::optional<instruction_parser::piece> instruction_parser::not_rhs(alu_operation op) {
    if (lone_register(op, alu_form::not_y, alu_form::not_x)) return multifunction_part{op};
    if (!is(tok_constant)) return fail(msg::illegal_operand);
    if (cur().value != 0) return fail(msg::expecting_zero);
    advance();
    op.form = alu_form::not_0;
    return multifunction_part{op};
}

// TSTBIT, SETBIT, CLRBIT, TGLBIT n OF x.
std::optional<instruction_parser::piece> instruction_parser::bit_rhs(dsp_register destination) {
    bit_operation op;
    op.destination = destination;
    switch (cur().cls) {
    case kw_tstbit: op.kind = bit_operation_kind::tstbit; break;
    case kw_setbit: op.kind = bit_operation_kind::setbit; break;
    case kw_clrbit: op.kind = bit_operation_kind::clrbit; break;
    default: op.kind = bit_operation_kind::tglbit; break;
    }
    advance();
    note(operand_slot::value);
    if (!p_.expression(op.bit, msg::expecting_constant)) return std::nullopt;
    if (!is(kw_of)) return silent_fail();
    advance();
    const std::optional<dsp_register> x = register_operand(operand_slot::x, msg::illegal_xop);
    if (!x) return std::nullopt;
    op.x = *x;
    return multifunction_part{op};
}

// After "MR =" or "MF =": x * y fmt, MR + x * y fmt, MR - x * y fmt, 0, MR,
// MR (RND).
std::optional<instruction_parser::piece> instruction_parser::mac_rhs(dsp_register destination) {
    mac_operation op;
    op.destination = destination;
    if (is(tok_constant)) {
        if (cur().value != 0) return fail(msg::expecting_zero);
        advance();
        op.form = mac_form::zero;
        return multifunction_part{op};
    }
    if (is(kw_mr)) {
        advance();
        if (is('+') || is('-')) {
            op.form = is('+') ? mac_form::mr_plus_x_times_y : mac_form::mr_minus_x_times_y;
            advance();
            return mac_product(op);
        }
        op.form = mac_form::mr;
        if (is('(')) {
            advance();
            if (!expect(kw_rnd, msg::expecting_rnd)) return std::nullopt;
            if (!expect(')', msg::expecting_paren)) return std::nullopt;
            op.form = mac_form::mr_rnd;
        }
        return multifunction_part{op};
    }
    if (!register_of(cur())) return fail(msg::illegal_rhs);
    op.form = mac_form::x_times_y;
    return mac_product(op);
}

// x * y fmt.
std::optional<instruction_parser::piece> instruction_parser::mac_product(mac_operation op) {
    const std::optional<dsp_register> x = register_operand(operand_slot::x, msg::illegal_xop);
    if (!x) return std::nullopt;
    op.x = *x;
    if (!expect('*', msg::expecting_star)) return std::nullopt;
    const std::optional<dsp_register> y = register_operand(operand_slot::y, msg::illegal_yop);
    if (!y) return std::nullopt;
    op.y = *y;
    if (!expect('(', msg::expecting_open_paren)) return std::nullopt;
    if (is(kw_data_format))
        op.format = static_cast<data_format>(cur().value);
    else if (is(kw_rnd))
        op.format = data_format::rnd;
    else
        return fail(msg::expecting_data_format);
    advance();
    if (!expect(')', msg::expecting_paren)) return std::nullopt;
    return multifunction_part{op};
}

// After "SR =": [SR OR] (ASHIFT | LSHIFT | SHIFT | NORM) x [BY e] (HI | LO).
std::optional<instruction_parser::piece> instruction_parser::shift_rhs() {
    bool sr_or = false;
    if (is(kw_sr)) {
        advance();
        if (!expect(kw_or, msg::expecting_or)) return std::nullopt;
        sr_or = true;
    }
    shift_kind kind = shift_kind::lshift;
    switch (cur().cls) {
    case kw_logical_shift: kind = shift_kind::lshift; break;
    case kw_ashift: kind = shift_kind::ashift; break;
    case kw_norm: kind = shift_kind::norm; break;
    default: return fail(msg::illegal_rhs);
    }
    advance();
    const std::optional<dsp_register> x = register_operand(operand_slot::x, msg::expecting_shift_operand);
    if (!x) return std::nullopt;
    if (is(kw_by)) {
        if (kind == shift_kind::norm) return fail(msg::illegal_rhs);
        // An immediate shift is never conditional.
        if (conditional_) return fail(msg::illegal_lhs);
        advance();
        note(operand_slot::value);
        std::int32_t exponent = 0;
        if (!p_.expression(exponent, msg::illegal_exponent)) return std::nullopt;
        const std::optional<shift_half> half = shift_half_operand(false);
        if (!half) return std::nullopt;
        return multifunction_part{shift_by_immediate{kind, sr_or, *x, exponent, *half}};
    }
    const std::optional<shift_half> half = shift_half_operand(false);
    if (!half) return std::nullopt;
    return multifunction_part{shift_operation{kind, sr_or, *x, *half}};
}

// "SE = EXP x (HI | LO | HIX)", "SB = EXPADJ x".
std::optional<instruction_parser::piece> instruction_parser::exp_rhs(bool adjust) {
    advance();
    const std::optional<dsp_register> x = register_operand(operand_slot::x, msg::expecting_shift_operand);
    if (!x) return std::nullopt;
    if (adjust) return multifunction_part{shift_operation{shift_kind::expadj, false, *x, shift_half::none}};
    const std::optional<shift_half> half = shift_half_operand(true);
    if (!half) return std::nullopt;
    return multifunction_part{shift_operation{shift_kind::exp, false, *x, *half}};
}

std::optional<shift_half> instruction_parser::shift_half_operand(bool hix) {
    if (!expect('(', msg::expecting_open_paren)) return std::nullopt;
    std::optional<shift_half> half;
    if (is(kw_hi_lo))
        half = cur().value == hi_value ? shift_half::hi : shift_half::lo;
    else if (hix && is(kw_hix))
        half = shift_half::hix;
    else
        return fail(hix ? msg::expecting_hi_lo_hix : msg::expecting_hi_lo);
    advance();
    if (!expect(')', msg::expecting_paren)) return std::nullopt;
    return half;
}

}  // namespace kcore
