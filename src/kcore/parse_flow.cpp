// Instruction statements: the dispatch by the first token, the program-flow
// and control instructions, and the step from a parsed statement to its
// encoded word and messages.

#include <type_traits>

#include "kcore/report.hpp"
#include "kcore/instruction_parser.hpp"
#include "kcore/messages.hpp"

namespace kcore {

bool module_parser::instruction_statement() {
    instruction_parser parser(*this);
    return parser.statement();
}

std::optional<dsp_register> register_of(const token& t) {
    switch (t.cls) {
    case kw_af: return dsp_register::af;
    case kw_mf: return dsp_register::mf;
    case kw_mr: return dsp_register::mr;
    case kw_none: return dsp_register::none;
    case kw_result_register_part:
    case kw_ax_register:
    case kw_si:
    case kw_ay0:
    case kw_ay1:
    case kw_ar:
    case kw_se:
    case kw_mx_register:
    case kw_my_register:
    case kw_lower_index:
    case kw_upper_index:
    case kw_lower_modify:
    case kw_upper_modify:
    case kw_length_register:
    case kw_status_register:
    case kw_sstat:
    case kw_sb:
    case kw_cntr:
    case kw_rx0:
    case kw_tx0:
    case kw_rx1:
    case kw_tx1:
    case kw_ifc:
    case kw_owrcntr:
    case kw_toppcstack:
    case kw_pmovlay:
    case kw_dmovlay:
        // The keyword's value is the register code.
        return static_cast<dsp_register>(t.value);
    default: return std::nullopt;
    }
}

std::nullopt_t instruction_parser::fail(msg id) {
    p_.error(id);
    return std::nullopt;
}

std::nullopt_t instruction_parser::silent_fail() {
    mark_in_error(ctx_);
    return std::nullopt;
}

// A register operand, noted for the messages that quote it; message id
// when the token names no register.
std::optional<dsp_register> instruction_parser::register_operand(operand_slot slot, msg id) {
    const std::optional<dsp_register> r = register_of(cur());
    if (!r) return fail(id);
    note(slot);
    advance();
    return r;
}

bool instruction_parser::expect(int cls, msg id) {
    if (is(cls)) {
        advance();
        return true;
    }
    p_.error(id);
    return false;
}

bool instruction_parser::statement() {
    const parsed instruction_description = instruction();
    if (!instruction_description) return false;
    return finish(*instruction_description);
}

// The text of the token the encoder rejected; a multifunction statement has
// one set of texts per part.
std::string instruction_parser::text_of(const rejection& r) const {
    // A second read of the same memory stands where the other memory belongs.
    if (r.message == msg::expecting_dm || r.message == msg::expecting_pm)
        for (auto t = texts_.rbegin(); t != texts_.rend(); ++t)
            if (t->part == r.part && t->slot == operand_slot::statement) return t->text;
    for (const slot_text& t : texts_)
        if (t.part == r.part && t.slot == r.slot) return t.text;
    for (const slot_text& t : texts_)
        if (t.part == r.part && t.slot == operand_slot::statement) return t.text;
    return cur().text;
}

bool instruction_parser::finish(const decoded_instruction& instruction) {
    const processor_class processor{ctx_.opts.class_5601, ctx_.opts.class_5611};
    const encode_result result = encode(instruction, processor);
    for (msg warning : result.warnings) report(ctx_, warning);
    if (result.error) {
        report(ctx_, result.error->message, text_of(*result.error));
        return true;
    }
    p_.ins_.encoded = result.instruction;
    return true;
}

// The operand the symbol forms and targets left in the instruction state,
// moved into a description.
value_operand instruction_parser::take_operand(std::int32_t value, bool is_constant) {
    instruction_state& ins = p_.ins_;
    value_operand operand;
    operand.value = value;
    if (!is_constant && ins.reference >= 0)
        operand.reference = operand_reference{ins.reference, ins.offset, ins.page, ins.length, ins.b_reference};
    ins.reference = -1;
    ins.offset = 0;
    ins.page = ins.length = ins.b_reference = false;
    ins.pending_address = 0;
    return operand;
}

instruction_parser::parsed instruction_parser::instruction() {
    texts_.push_back({0, operand_slot::statement, cur().text});
    switch (cur().cls) {
    case kw_nop: advance(); return no_operation{};
    case kw_jump:
    case kw_call: return jump_statement(std::nullopt);
    case kw_rts:
    case kw_rti: {
        const bool interrupt = is(kw_rti);
        advance();
        return return_from{std::nullopt, interrupt};
    }
    case kw_trap: advance(); return trap{};
    case kw_if: return conditional();
    case kw_do: return do_loop_statement();
    case kw_idle: return idle_statement();
    case kw_push:
    case kw_pop: return stack_statement();
    case kw_mode_switch: return mode_statement();
    case kw_set:
    case kw_reset:
    case kw_toggle: return flag_out_statement(std::nullopt);
    case kw_modify: return modify_statement();
    case kw_divs:
    case kw_divq: return divide_statement();
    default: return parts_statement();
    }
}

// The condition after IF; FLAG_IN is handled by the caller.
std::optional<dsp_condition> instruction_parser::if_condition() {
    note(operand_slot::condition);
    if (is(kw_not)) {
        advance();
        std::optional<dsp_condition> c;
        switch (cur().cls) {
        case kw_av: c = dsp_condition::not_av; break;
        case kw_ac: c = dsp_condition::not_ac; break;
        case kw_mv: c = dsp_condition::not_mv; break;
        case kw_ce: c = dsp_condition::not_ce; break;
        default: return fail(msg::expecting_status_condition);
        }
        advance();
        return c;
    }
    std::optional<dsp_condition> c;
    switch (cur().cls) {
    case kw_condition:
        // FOREVER shares its code with NOT CE.
        c = cur().value == 14 ? dsp_condition::forever : static_cast<dsp_condition>(cur().value);
        break;
    case kw_av: c = dsp_condition::av; break;
    case kw_ac: c = dsp_condition::ac; break;
    case kw_mv: c = dsp_condition::mv; break;
    default: return fail(msg::expecting_condition);
    }
    advance();
    return c;
}

// "IF" condition, then the conditional instruction.
instruction_parser::parsed instruction_parser::conditional() {
    advance();
    conditional_ = true;
    if (is(kw_flag_in)) return flag_in_statement(true);
    if (is(kw_not) && peek().cls == kw_flag_in) {
        advance();
        return flag_in_statement(false);
    }
    const std::optional<dsp_condition> when = if_condition();
    if (!when) return std::nullopt;
    switch (cur().cls) {
    case kw_jump:
    case kw_call: return jump_statement(when);
    case kw_rts:
    case kw_rti: {
        const bool interrupt = is(kw_rti);
        advance();
        return return_from{when, interrupt};
    }
    case kw_trap: advance(); return trap{when};
    case kw_set:
    case kw_reset:
    case kw_toggle: return flag_out_statement(when);
    case kw_sat:
        advance();
        if (!is(kw_mr)) return fail(msg::expecting_mr);
        advance();
        return computation{when, saturate_mr{}};
    default: break;
    }
    texts_.push_back({0, operand_slot::statement, cur().text});
    const std::optional<piece> operation = part(true);
    if (!operation) return std::nullopt;
    const auto* op = std::get_if<multifunction_part>(&*operation);
    if (!op) return fail(msg::illegal_lhs);
    return std::visit(
        [&](const auto& alternative) -> parsed {
            using type = std::decay_t<decltype(alternative)>;
            if constexpr (std::is_constructible_v<computation_op, type>)
                return computation{when, alternative};
            else
                return silent_fail();
        },
        *op);
}

// [IF cond] JUMP t, CALL t, JUMP (I), CALL (I).
instruction_parser::parsed instruction_parser::jump_statement(std::optional<dsp_condition> when) {
    const bool call = is(kw_call);
    advance();
    if (is('(')) {
        advance();
        const std::optional<dsp_register> index = register_operand(operand_slot::index, msg::expecting_i4_i7);
        if (!index) return std::nullopt;
        if (!expect(')', msg::expecting_paren)) return std::nullopt;
        return indirect_jump_or_call{when, call, *index};
    }
    if (!p_.code_target()) return std::nullopt;
    return kcore::jump_or_call{when, call, take_operand(p_.ins_.pending_address, false)};
}

// DO t [UNTIL term].
instruction_parser::parsed instruction_parser::do_loop_statement() {
    advance();
    if (!p_.do_target()) return std::nullopt;
    do_loop loop{take_operand(p_.ins_.pending_address, false), std::nullopt};
    p_.ins_.is_do = true;
    if (!is(kw_until)) return loop;
    advance();
    note(operand_slot::term);
    if (is(kw_not)) {
        advance();
        switch (cur().cls) {
        case kw_av: loop.until = dsp_condition::not_av; break;
        case kw_ac: loop.until = dsp_condition::not_ac; break;
        case kw_mv: loop.until = dsp_condition::not_mv; break;
        default: return fail(msg::illegal_until_not_term);
        }
    } else {
        switch (cur().cls) {
        case kw_condition:
            loop.until = cur().value == 14 ? dsp_condition::forever : static_cast<dsp_condition>(cur().value);
            break;
        case kw_av: loop.until = dsp_condition::av; break;
        case kw_ac: loop.until = dsp_condition::ac; break;
        case kw_mv: loop.until = dsp_condition::mv; break;
        case kw_ce: loop.until = dsp_condition::ce; break;
        default: return fail(msg::illegal_until_term);
        }
    }
    advance();
    return loop;
}

// IF [NOT] FLAG_IN JUMP t, IF [NOT] FLAG_IN CALL t.
instruction_parser::parsed instruction_parser::flag_in_statement(bool flag_in) {
    advance();
    if (!is(kw_jump) && !is(kw_call)) return fail(msg::illegal_lhs);
    const bool call = is(kw_call);
    advance();
    if (!p_.code_target()) return std::nullopt;
    return flag_in_branch{flag_in, call, take_operand(p_.ins_.pending_address, false)};
}

// [IF cond] (SET | RESET | TOGGLE) flag ["," ...].
instruction_parser::parsed instruction_parser::flag_out_statement(std::optional<dsp_condition> when) {
    flag_out statement{when, {}};
    for (;;) {
        flag_change change;
        switch (cur().cls) {
        case kw_set: change.operation = flag_operation::set; break;
        case kw_reset: change.operation = flag_operation::reset; break;
        case kw_toggle: change.operation = flag_operation::toggle; break;
        default: return silent_fail();
        }
        advance();
        switch (cur().cls) {
        case kw_flag_out: change.flag = output_flag::flag_out; break;
        case kw_fl0: change.flag = output_flag::fl0; break;
        case kw_fl1: change.flag = output_flag::fl1; break;
        case kw_fl2: change.flag = output_flag::fl2; break;
        default: return silent_fail();
        }
        advance();
        statement.changes.push_back(change);
        if (!is(',')) return statement;
        advance();
    }
}

// IDLE, IDLE (n), IDLE [n].
instruction_parser::parsed instruction_parser::idle_statement() {
    advance();
    idle statement;
    if (!is('(') && !is('[')) return statement;
    const int close = is('(') ? ')' : ']';
    advance();
    note(operand_slot::value);
    std::int32_t n = 0;
    if (!p_.expression(n, msg::expecting_constant)) return std::nullopt;
    if (!expect(close, msg::expecting_paren)) return std::nullopt;
    statement.divisor = n;
    return statement;
}

// PUSH STS, POP PC, POP LOOP, POP CNTR, POP STS, joined by ",".
instruction_parser::parsed instruction_parser::stack_statement() {
    stack_control statement;
    for (;;) {
        if (is(kw_push)) {
            advance();
            if (!is(kw_sts)) return fail(msg::expecting_sts);
            statement.operations.push_back(stack_operation::push_sts);
        } else if (is(kw_pop)) {
            advance();
            switch (cur().cls) {
            case kw_pc: statement.operations.push_back(stack_operation::pop_pc); break;
            case kw_loop: statement.operations.push_back(stack_operation::pop_loop); break;
            case kw_cntr: statement.operations.push_back(stack_operation::pop_cntr); break;
            case kw_sts: statement.operations.push_back(stack_operation::pop_sts); break;
            default: return fail(msg::illegal_stack_operand);
            }
        } else {
            return fail(msg::expecting_push_pop);
        }
        advance();
        if (!is(',')) return statement;
        advance();
    }
}

// ENA INTS, DIS INTS, or (ENA | DIS) mode ["," ...].
instruction_parser::parsed instruction_parser::mode_statement() {
    if (peek().cls == kw_ints) {
        const bool enable = cur().value == static_cast<std::int32_t>(mode_enable);
        advance();
        advance();
        return interrupt_control{enable};
    }
    mode_control statement;
    for (;;) {
        if (!is(kw_mode_switch)) return fail(msg::expecting_ena_dis);
        const bool enable = cur().value == static_cast<std::int32_t>(mode_enable);
        advance();
        processor_mode mode = processor_mode::sec_reg;
        switch (cur().cls) {
        case kw_sec_reg: mode = processor_mode::sec_reg; break;
        case kw_bit_rev: mode = processor_mode::bit_rev; break;
        case kw_av_latch: mode = processor_mode::av_latch; break;
        case kw_ar_sat: mode = processor_mode::ar_sat; break;
        case kw_m_mode: mode = processor_mode::m_mode; break;
        case kw_timer: mode = processor_mode::timer; break;
        case kw_g_mode: mode = processor_mode::g_mode; break;
        case kw_e_mode: mode = processor_mode::e_mode; break;
        default: return fail(msg::illegal_mode_operand);
        }
        advance();
        statement.changes.push_back({enable, mode});
        if (!is(',')) return statement;
        advance();
    }
}

// MODIFY (I, M).
instruction_parser::parsed instruction_parser::modify_statement() {
    advance();
    if (!expect('(', msg::expecting_open_paren)) return std::nullopt;
    const std::optional<dsp_register> index = register_operand(operand_slot::index, msg::expecting_index_register);
    if (!index) return std::nullopt;
    if (!expect(',', msg::expecting_comma)) return std::nullopt;
    const std::optional<dsp_register> modify = register_operand(
        operand_slot::modify, register_group(*index) == 2 ? msg::expecting_m4_m7 : msg::expecting_m0_m3);
    if (!modify) return std::nullopt;
    if (!expect(')', msg::expecting_paren)) return std::nullopt;
    return modify_address{*index, *modify};
}

// DIVS y, x; DIVQ x.
instruction_parser::parsed instruction_parser::divide_statement() {
    const bool divs = is(kw_divs);
    advance();
    dsp_register y = dsp_register::ay1;
    if (divs) {
        const std::optional<dsp_register> r = register_of(cur());
        if (!r) return silent_fail();
        y = *r;
        note(operand_slot::y);
        advance();
        if (!expect(',', msg::expecting_comma)) return std::nullopt;
    }
    const std::optional<dsp_register> x = register_operand(operand_slot::x, msg::illegal_xop);
    if (!x) return std::nullopt;
    if (divs) return computation{std::nullopt, divs_step{y, *x}};
    return computation{std::nullopt, divq_step{*x}};
}

}  // namespace kcore
