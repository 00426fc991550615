// Computations: ALU, MAC and shifter operations, the constant, bit-operation
// and square forms, the division steps and the saturation of MR.

#include "kcore/encoder_parts.hpp"

namespace kcore {

namespace {

using encoder_parts::computation_fields;
using encoder_parts::shifter_fields;
using encoder_parts::statement_report;

// The callers pass n from 0 to 14, so the result runs from 1 to 16384.
constexpr std::int32_t power(int n) { return std::int32_t{1} << n; }

// X+Y and X-Y trade places where adding a constant is subtracting its
// complement.
std::optional<alu_function> swapped(alu_function function) {
    if (function == alu_function::x_plus_y) return alu_function::x_minus_y;
    if (function == alu_function::x_minus_y) return alu_function::x_plus_y;
    return std::nullopt;
}

}  // namespace

// Finds the 5-bit code k of an ALU constant from its low 16 bits, read as signed. Codes 0 to 14
// stand for 2^k and 15 for -32768; adding 16 gives the bitwise complement, so 3 is 8, 19 is -9 and
// 31 is 32767. The returned function may differ from the one asked for, so the caller has to store
// both parts. A value with no code gives an empty result.
std::optional<constant_choice> alu_constant_code(alu_function function, std::int32_t value, bool decimal) {
    const auto s = static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
    // X + 32768 in decimal turns into X - (-32768). Written in another base, or as -32768, the
    // function is kept.
    if (s == -32768) {
        // 32768 written in decimal is read as the complement of the value meant.
        if (value == 32768 && decimal)
            if (const auto other = swapped(function)) return constant_choice{*other, 15};
        return constant_choice{function, 15};
    }
    if (s == 32767) return constant_choice{function, 31};
    for (int n = 0; n <= 14; ++n) {
        if (s == power(n)) return constant_choice{function, static_cast<unsigned>(n)};
        if (s == -(power(n) + 1)) return constant_choice{function, 16u + static_cast<unsigned>(n)};
    }
    // X + 5 has no code of its own, but -5 has: n = 2 gives X - (-5) with k = 18. The loop starts
    // at 1 because n = 0 would mean 2, which already matched as a power of two.
    if (const auto other = swapped(function))
        for (int n = 1; n <= 14; ++n)
            if (s == power(n) + 1) return constant_choice{*other, 16u + static_cast<unsigned>(n)};
    return std::nullopt;
}

// PASS can also reach neighbours of the coded constants, by adding or subtracting 1 or by
// negating. Unlike alu_constant_code() this compares the full value, so 65535 is not taken for -1.
// The values 0, 1 and -1 match nothing here; pass_constant() deals with them first.
std::optional<constant_choice> pass_constant_code(std::int32_t v) {
    // The rules in the order they are tried; the first that matches decides.
    const auto choice = [](alu_function function, unsigned k) { return constant_choice{function, k}; };
    const auto k_of = [](int n) { return static_cast<unsigned>(n); };
    for (int n = 1; n <= 14; ++n)
        if (v == power(n)) return choice(alu_function::pass_y, k_of(n));
    // 5 is 4 + 1, so it becomes Y + 1 with k = 2.
    for (int n = 1; n <= 14; ++n)
        if (v == power(n) + 1) return choice(alu_function::y_plus_1, k_of(n));
    // Starts at 3 because 2^2 - 1 is 3, which the rule before has already taken as 2 + 1. The
    // first new value is 7, as 8 - 1.
    for (int n = 3; n <= 14; ++n)
        if (v == power(n) - 1) return choice(alu_function::y_minus_1, k_of(n));
    if (v == 32767) return choice(alu_function::pass_y, 31);
    if (v == 32766) return choice(alu_function::y_minus_1, 31);
    // Comes before the complement rules: -4 is found here as the negative of 4, which is why the
    // loop for -(2^n + 2) can begin at n = 2 with -6, the constant -5 less 1.
    for (int n = 1; n <= 14; ++n)
        if (v == -power(n)) return choice(alu_function::minus_y, k_of(n));
    for (int n = 1; n <= 14; ++n)
        if (v == -(power(n) + 1)) return choice(alu_function::pass_y, 16 + k_of(n));
    for (int n = 2; n <= 14; ++n)
        if (v == -(power(n) + 2)) return choice(alu_function::y_minus_1, 16 + k_of(n));
    // One above -32768, whose code is 15.
    if (v == -32767) return choice(alu_function::y_plus_1, 15);
    if (v == -32768) return choice(alu_function::pass_y, 15);
    return std::nullopt;
}

namespace encoder_parts {

namespace {

// AR, AF or NONE.
bool alu_destination(dsp_register destination, computation_fields& f, statement_report& report) {
    // AR needs no field changed. NONE is only noted here, since none_rules() can judge it only
    // once the operands have shown whether this is a constant form.
    switch (destination) {
    case dsp_register::ar: return true;
    case dsp_register::af:
        f.z = 1;
        f.writes_f = true;
        return true;
    case dsp_register::none: f.none_form = true; return true;
    default: return report.reject(msg::illegal_lhs, operand_slot::destination);
    }
}

bool alu_x(dsp_register x, computation_fields& f, statement_report& report) {
    const auto code = operand_code(alu_x_operands, x);
    if (!code) return report.reject(msg::illegal_xop, operand_slot::x);
    f.xop = *code;
    return true;
}

// PASS and NOT are left out on purpose: alu_y_constant() handles PASS by itself and lets NOT have
// a constant only when that is 0.
bool takes_constant(alu_form form) {
    switch (form) {
    case alu_form::x_plus_y:
    case alu_form::x_plus_y_plus_c:
    case alu_form::x_minus_y:
    case alu_form::x_minus_y_plus_c_minus_1:
    case alu_form::x_and_y:
    case alu_form::x_or_y:
    case alu_form::x_xor_y:
    case alu_form::y_minus_x:
    case alu_form::y_minus_x_plus_c_minus_1: return true;
    default: return false;
    }
}

// "PASS c": 0, 1 and -1 are register forms; anything else is a constant form.
bool pass_constant(std::int32_t v, computation_fields& f, statement_report& report) {
    // YOP 3 supplies a zero operand. With it 0 keeps the PASS function already in amf, 1 becomes 0
    // + 1 and -1 becomes 0 - 1, so none of them needs a constant word.
    f.yop = 3;
    if (v == 0) return true;
    if (v == 1 || v == -1) {
        f.amf = static_cast<unsigned>(v == 1 ? alu_function::y_plus_1 : alu_function::y_minus_1);
        return true;
    }
    f.constant_form = true;
    // Given before the lookup, so the class warning appears even when the constant is then
    // refused.
    report.warn_unless_5601();
    const auto choice = pass_constant_code(v);
    if (!choice) return report.reject(msg::illegal_constant, operand_slot::y);
    f.amf = static_cast<unsigned>(choice->function);
    f.constant_k = choice->k;
    return true;
}

bool alu_y_constant(alu_form form, const alu_constant& c, computation_fields& f, statement_report& report) {
    if (form == alu_form::pass_y) return pass_constant(c.value, f, report);
    // A constant that is 0 modulo 65536 is the register form with YOP 3.
    if ((c.value & 0xFFFF) == 0 && (takes_constant(form) || form == alu_form::not_y)) {
        f.yop = 3;
        return true;
    }
    if (!takes_constant(form)) return report.reject(msg::illegal_operand, operand_slot::y);
    f.constant_form = true;
    report.warn_unless_5601();
    // Relies on alu_fields() having put the function of the form into amf already. The lookup may
    // exchange addition and subtraction, so amf is written again together with k.
    const auto choice = alu_constant_code(static_cast<alu_function>(f.amf), c.value, c.decimal);
    if (!choice) return report.reject(msg::illegal_constant, operand_slot::y);
    f.amf = static_cast<unsigned>(choice->function);
    f.constant_k = choice->k;
    return true;
}

bool alu_y_register(dsp_register y, computation_fields& f, statement_report& report) {
    const auto code = operand_code(alu_y_operands, y);
    if (!code) return report.reject(msg::illegal_yop, operand_slot::y);
    f.yop = *code;
    return true;
}

// After NONE a constant form is refused; NONE itself belongs to the 5611 class.
bool none_rules(computation_fields& f, statement_report& report) {
    // Must run after the operands are encoded, because constant_form is not settled before that.
    if (!f.none_form) return true;
    if (f.constant_form) {
        f.constant_form = false;
        return report.reject(msg::none_with_constant);
    }
    report.warn_unless_5611();
    return true;
}

}  // namespace

// Encodes destination, operands and function, and stops at the first one refused, so the order of
// the steps decides which error is reported. amf is set first because the constant forms read and
// may replace it.
std::optional<computation_fields> alu_fields(const alu_operation& op, statement_report& report) {
    const alu_form_entry& entry = alu_form_of(op.form);
    computation_fields f;
    f.amf = static_cast<unsigned>(entry.function);
    if (!alu_destination(op.destination, f, report)) return std::nullopt;

    // Null when Y is a constant, which separates the register path from the constant path below.
    const auto* y_register = std::get_if<dsp_register>(&op.y);
    const bool y_is_operand = entry.y == y_field::operand;
    // Register operands in the order they are written: y comes first in "y - x".
    const bool y_first = op.form == alu_form::y_minus_x || op.form == alu_form::y_minus_x_plus_c_minus_1;
    if (y_first && y_is_operand && y_register && !alu_y_register(*y_register, f, report)) return std::nullopt;
    if (entry.uses_x && !alu_x(op.x, f, report)) return std::nullopt;
    if (!y_first && y_is_operand && y_register && !alu_y_register(*y_register, f, report)) return std::nullopt;

    // Forms with an implied zero for Y use YOP 3, the same code a constant 0 gets.
    if (entry.y == y_field::zero) f.yop = 3;
    if (y_is_operand && !y_register &&
        !alu_y_constant(op.form, std::get<alu_constant>(op.y), f, report))
        return std::nullopt;
    if (!none_rules(f, report)) return std::nullopt;
    return f;
}

std::optional<computation_fields> bit_fields(const bit_operation& op, statement_report& report) {
    const bit_operation_entry& entry = bit_operation_of(op.kind);
    computation_fields f;
    f.amf = static_cast<unsigned>(entry.function);
    if (!alu_destination(op.destination, f, report)) return std::nullopt;
    if (!alu_x(op.x, f, report)) return std::nullopt;
    f.constant_form = true;
    report.warn_unless_5601();
    // Checked before the cast to unsigned below, where a negative bit number would turn into a
    // huge code.
    if (op.bit < 0 || op.bit > 15) {
        report.reject(msg::illegal_constant, operand_slot::value);
        return std::nullopt;
    }
    // The bit number serves directly as a constant code: bit 3 gives k = 3, the mask 8. For an
    // operation on the complement it gives k = 19, the mask 0xFFF7 with only bit 3 clear.
    f.constant_k = static_cast<unsigned>(op.bit) + (entry.complement ? 16u : 0u);
    if (!none_rules(f, report)) return std::nullopt;
    return f;
}

std::optional<computation_fields> mac_fields(const mac_operation& op, statement_report& report) {
    computation_fields f;
    f.mac = true;
    if (op.destination == dsp_register::mf) {
        f.z = 1;
        f.writes_f = true;
    } else if (op.destination != dsp_register::mr) {
        report.reject(msg::illegal_lhs, operand_slot::destination);
        return std::nullopt;
    }

    mac_operation_kind kind = mac_operation_kind::x_times_y;
    switch (op.form) {
    // The forms without a product return at once, so op.x, op.y and op.format are not looked at
    // for them.
    case mac_form::zero: f.amf = mac_clear_function; f.yop = 3; return f;
    case mac_form::mr: f.amf = mac_hold_function; f.yop = 3; return f;
    case mac_form::mr_rnd: f.amf = mac_round_function; f.yop = 3; return f;
    case mac_form::x_times_y: kind = mac_operation_kind::x_times_y; break;
    case mac_form::mr_plus_x_times_y: kind = mac_operation_kind::mr_plus_x_times_y; break;
    case mac_form::mr_minus_x_times_y: kind = mac_operation_kind::mr_minus_x_times_y; break;
    }

    const auto x = operand_code(mac_x_operands, op.x);
    if (!x) {
        report.reject(msg::illegal_xop, operand_slot::x);
        return std::nullopt;
    }
    f.xop = *x;
    // Equal operands are tested before the Y table is searched, so an X register multiplied by
    // itself counts as a square. Only the SS, UU and RND formats are accepted for it.
    if (op.y == op.x) {
        // A square: the Y field stays 0 and bit 4 is set.
        f.square = true;
        f.constant_form = true;
        report.warn_unless_5601();
        if (op.format != data_format::ss && op.format != data_format::uu && op.format != data_format::rnd) {
            report.reject(msg::square_format);
            return std::nullopt;
        }
    } else if (const auto y = operand_code(mac_y_operands, op.y)) {
        f.yop = *y;
    } else {
        // Another X register is no square and no Y operand.
        report.reject(operand_code(mac_x_operands, op.y) ? msg::illegal_operand : msg::illegal_yop,
                      operand_slot::y);
        return std::nullopt;
    }
    // The function code depends on both the kind of product and the data format, so it is set
    // last, after the format of a square has been checked.
    f.amf = mac_function_code(kind, op.format);
    return f;
}

namespace {

// Builds the SF code from the base code of the operation: 1 more for "SR OR", 2 more for LO, 1
// more for HIX. LSHIFT into LO with "SR OR" is thus its base plus 3. The returns rely on reject()
// reporting and giving false, so "test || reject" is either true or a reported refusal.
bool shift_code(shift_kind kind, bool sr_or, shift_half half, unsigned& sf, statement_report& report) {
    const shift_entry& entry = shift_entry_of(kind);
    sf = entry.code;
    if (sr_or) {
        if (!entry.takes_sr_or) return report.reject(msg::illegal_rhs);
        sf += 1;
    }
    // EXPADJ takes no half at all, so it leaves before the checks that demand one.
    if (kind == shift_kind::expadj) return half == shift_half::none || report.reject(msg::illegal_rhs);
    if (half == shift_half::lo) sf += 2;
    if (entry.takes_hix) {
        if (half == shift_half::hix) sf += 1;
        return half != shift_half::none || report.reject(msg::expecting_hi_lo_hix);
    }
    return (half == shift_half::hi || half == shift_half::lo) || report.reject(msg::expecting_hi_lo);
}

}  // namespace

std::optional<shifter_fields> shift_fields(const shift_operation& op, statement_report& report) {
    shifter_fields f;
    const auto x = operand_code(shifter_x_operands, op.x);
    if (!x) {
        report.reject(msg::expecting_shift_operand, operand_slot::x);
        return std::nullopt;
    }
    f.xop = *x;
    if (!shift_code(op.kind, op.sr_or, op.half, f.sf, report)) return std::nullopt;
    return f;
}

namespace {

void computation_word(const computation_fields& f, unsigned cond, encoded_instruction& out) {
    out.none_form = f.none_form;
    out.constant_form = f.constant_form;
    // The layout follows constant_k and not constant_form, because a square sets constant_form
    // without having a k. The test asks whether a code is present, not whether it is nonzero: the
    // constant 1 has k = 0 and still needs this layout.
    if (f.constant_k) {
        const constant_fields c = constant_fields_of(*f.constant_k);
        out.word = word_of<layouts::alu_constant>()
                       .set<word_field::z>(f.z)
                       .set<word_field::amf>(f.amf)
                       .set<word_field::yy>(c.yy)
                       .set<word_field::xop>(f.xop)
                       .set<word_field::cc>(c.cc)
                       .set<word_field::bo>(c.bo)
                       .set<word_field::cond>(cond)
                       .word();
    } else if (f.square) {
        // The square layout has no YOP field; its square bit tells that X is both operands.
        out.word = word_of<layouts::mac_square>()
                       .set<word_field::z>(f.z)
                       .set<word_field::amf>(f.amf)
                       .set<word_field::xop>(f.xop)
                       .set<word_field::square>(1)
                       .set<word_field::cond>(cond)
                       .word();
    } else {
        out.word = word_of<layouts::alu_mac>()
                       .set<word_field::z>(f.z)
                       .set<word_field::amf>(f.amf)
                       .set<word_field::yop>(f.yop)
                       .set<word_field::xop>(f.xop)
                       .set<word_field::cond>(cond)
                       .word();
    }
}

// The statements that take no IF.
bool unconditional(const std::optional<dsp_condition>& when, statement_report& report) {
    return !when || report.reject(msg::illegal_lhs, operand_slot::condition);
}

// Each operation fills out; false when the statement is refused.
struct computation_encoder {
    // These refer to the statement, the output and the report of encode_statement(), so the
    // encoder must not outlive that call.
    const std::optional<dsp_condition>& when;
    encoded_instruction& out;
    statement_report& report;

    // An ALU, bit or MAC operation: its condition, then its fields.
    template <class Operation>
    bool conditional_computation(const Operation& op,
                                 std::optional<computation_fields> (*fields)(const Operation&, statement_report&)) const {
        // The condition is checked before the operands, so of two errors in a statement the one in
        // the condition is reported.
        const auto cond = condition_field(when, report);
        if (!cond) return false;
        const auto f = fields(op, report);
        if (!f) return false;
        computation_word(*f, *cond, out);
        return true;
    }

    bool operator()(const alu_operation& op) const { return conditional_computation(op, alu_fields); }
    bool operator()(const bit_operation& op) const { return conditional_computation(op, bit_fields); }
    bool operator()(const mac_operation& op) const { return conditional_computation(op, mac_fields); }
    bool operator()(const shift_operation& op) const {
        const auto cond = condition_field(when, report);
        if (!cond) return false;
        const auto f = shift_fields(op, report);
        if (!f) return false;
        out.word = word_of<layouts::shift_conditional>()
                       .set<word_field::sf>(f->sf)
                       .set<word_field::xop>(f->xop)
                       .set<word_field::cond>(*cond)
                       .word();
        return true;
    }
    bool operator()(const shift_by_immediate& op) const {
        if (!unconditional(when, report)) return false;
        // Only these two kinds have an immediate form; the others are refused before their
        // operands are looked at.
        if (op.kind != shift_kind::lshift && op.kind != shift_kind::ashift) {
            report.reject(msg::illegal_rhs);
            return false;
        }
        // Reuses the operand and half checks of the conditional form, so both forms accept the
        // same registers and get the same SF codes.
        const auto f = shift_fields(shift_operation{op.kind, op.sr_or, op.x, op.half}, report);
        if (!f) return false;
        // The exponent is a signed byte: bits 8 to 15 are a sign extension.
        const std::uint32_t high = (static_cast<std::uint32_t>(op.exponent) >> 8) & 0xFFu;
        // An exponent of 5 leaves 0 here and -5 leaves 0xFF, so both pass; 300 is 0x12C, leaves 1
        // and is refused.
        if (high != 0 && high != 0xFF) {
            report.reject(msg::illegal_exponent, operand_slot::value);
            return false;
        }
        out.word = word_of<layouts::shift_immediate>()
                       .set<word_field::sf>(f->sf)
                       .set<word_field::xop>(f->xop)
                       .set<word_field::exponent>(static_cast<std::uint32_t>(op.exponent))
                       .word();
        return true;
    }
    bool operator()(const divs_step& op) const {
        if (!unconditional(when, report)) return false;
        // This word has its own Y numbering, 1 for AY1 and 2 for AF, and accepts no other
        // register.
        unsigned yop = 0;
        if (op.y == dsp_register::ay1) {
            yop = 1;
        } else if (op.y == dsp_register::af) {
            yop = 2;
        } else {
            report.reject(msg::syntax_error, operand_slot::y);
            return false;
        }
        const auto x = operand_code(alu_x_operands, op.x);
        if (!x) {
            report.reject(msg::illegal_xop, operand_slot::x);
            return false;
        }
        out.word = word_of<layouts::divs>().set<word_field::yop>(yop).set<word_field::xop>(*x).word();
        return true;
    }
    // Takes only an X operand, so there is no Y to check or encode.
    bool operator()(const divq_step& op) const {
        if (!unconditional(when, report)) return false;
        const auto x = operand_code(alu_x_operands, op.x);
        if (!x) {
            report.reject(msg::illegal_xop, operand_slot::x);
            return false;
        }
        out.word = word_of<layouts::divq>().set<word_field::xop>(*x).word();
        return true;
    }
    // An absent condition compares unequal to MV, so the statement without IF is refused as well
    // as one with a different condition. The word has no variable fields and is just the fixed
    // bits of its layout.
    bool operator()(const saturate_mr&) const {
        // Only ever written as "IF MV SAT MR".
        if (when != dsp_condition::mv) {
            report.reject(msg::illegal_lhs, operand_slot::condition);
            return false;
        }
        out.word = layouts::saturate_mr.fixed;
        return true;
    }
};

}  // namespace

// The type held in op selects the matching call operator. The encoders write to out only after all
// their checks have passed, so a refused statement leaves it unchanged.
bool encode_statement(const computation& statement, encoded_instruction& out, statement_report& report) {
    return std::visit(computation_encoder{statement.when, out, report}, statement.op);
}

}  // namespace encoder_parts

}  // namespace kcore
