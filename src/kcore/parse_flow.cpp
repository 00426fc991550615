// Program flow and control: IF, JUMP, CALL, returns, TRAP, DO, the flags,
// IDLE, the stack, the modes, MODIFY and the division steps.

#include <type_traits>

#include "kcore/instruction_parser.hpp"
#include "kcore/messages.hpp"

namespace kcore {

// The condition after IF; FLAG_IN is handled by the caller.
std::optional<dsp_condition> instruction_parser::if_condition() {
    note(operand_slot::condition);
    // NOT AV, NOT AC, NOT MV and NOT CE arrive as two tokens and are joined here. NOT FLAG_IN does
    // not get this far, because conditional() peeks for it first.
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
    // A plain CE ends here: IF takes only NOT CE, while UNTIL in do_loop_statement takes only CE.
    default: return fail(msg::expecting_condition);
    }
    advance();
    return c;
}

// "IF" condition, then the conditional instruction.
instruction_parser::parsed instruction_parser::conditional() {
    advance();
    // shift_rhs reads this flag to refuse a shift "BY e", so it must be set before part(true)
    // runs.
    conditional_ = true;
    if (is(kw_flag_in)) return flag_in_statement(true);
    // Peek rather than advance: NOT may also begin a status condition such as NOT AV, and
    // if_condition needs to find the NOT still unread.
    if (is(kw_not) && peek().cls == kw_flag_in) {
        // Step onto FLAG_IN, because flag_in_statement begins by skipping the token it stands on.
        advance();
        return flag_in_statement(false);
    }
    const std::optional<dsp_condition> when = if_condition();
    if (!when) return std::nullopt;
    switch (cur().cls) {
    case kw_jump:
    // The keyword is left unread, since jump_statement looks at it to tell CALL from JUMP.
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
    // With true, part admits only computing destinations, and alu_rhs runs without its data forms.
    // "IF cond AR = 5" therefore fails after the 5 with expecting_minus instead of becoming a
    // load.
    const std::optional<piece> operation = part(true);
    if (!operation) return std::nullopt;
    const auto* op = std::get_if<multifunction_part>(&*operation);
    if (!op) return fail(msg::illegal_lhs);
    return std::visit(
        [&](const auto& alternative) -> parsed {
            using type = std::decay_t<decltype(alternative)>;
            // The visitor is instantiated for every alternative of multifunction_part, so the test
            // has to be made at compile time. With a plain if, the first branch would have to
            // compile even for an alternative that computation_op cannot be built from.
            if constexpr (std::is_constructible_v<computation_op, type>)
                return computation{when, alternative};
            else
                return silent_fail();
        },
        *op);
}

// [IF cond] JUMP t, CALL t, JUMP (I), CALL (I).
instruction_parser::parsed instruction_parser::jump_statement(std::optional<dsp_condition> when) {
    // Read before advance(), after which the keyword is no longer the current token.
    const bool call = is(kw_call);
    advance();
    if (is('(')) {
        advance();
        const std::optional<dsp_register> index = register_operand(operand_slot::index, msg::expecting_i4_i7);
        if (!index) return std::nullopt;
        if (!expect(')', msg::expecting_paren)) return std::nullopt;
        return indirect_jump_or_call{when, call, *index};
    }
    kcore::jump_or_call jump{when, call, {}};
    if (!p_.code_target(jump.target)) return std::nullopt;
    return jump;
}

// DO t [UNTIL term].
instruction_parser::parsed instruction_parser::do_loop_statement() {
    advance();
    do_loop loop{{}, std::nullopt};
    if (!p_.do_target(loop.end)) return std::nullopt;
    // DO without UNTIL leaves until empty, which stays distinct from an explicit UNTIL FOREVER.
    if (!is(kw_until)) return loop;
    advance();
    note(operand_slot::term);
    if (is(kw_not)) {
        advance();
        // NOT CE has no case here, although if_condition accepts it: its code is the one FOREVER
        // uses as a loop term.
        switch (cur().cls) {
        case kw_av: loop.until = dsp_condition::not_av; break;
        case kw_ac: loop.until = dsp_condition::not_ac; break;
        case kw_mv: loop.until = dsp_condition::not_mv; break;
        default: return fail(msg::illegal_until_not_term);
        }
    } else {
        switch (cur().cls) {
        case kw_condition:
            // Same mapping as in if_condition: a keyword value of 14 becomes forever, and other
            // values are cast unchanged.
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
    // Only a branch can depend on FLAG_IN; a computation or a return after it is refused.
    if (!is(kw_jump) && !is(kw_call)) return fail(msg::illegal_lhs);
    const bool call = is(kw_call);
    advance();
    flag_in_branch branch{flag_in, call, {}};
    if (!p_.code_target(branch.target)) return std::nullopt;
    return branch;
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
        // Every entry needs its own verb. In "SET FL0, FL1" the loop comes back after the comma,
        // finds FL1 where a verb must stand, and fails; a trailing comma fails the same way.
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
        // Changes are kept in source order, and a flag named twice gives two entries.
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
    // The closing bracket is chosen from the opening one before that is skipped, so "IDLE (4]" is
    // refused. Both kinds share one message.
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
        // Both branches leave the operand as the current token, so this single step passes STS,
        // PC, LOOP or CNTR.
        advance();
        if (!is(',')) return statement;
        advance();
    }
}

// ENA INTS, DIS INTS, or (ENA | DIS) mode ["," ...].
instruction_parser::parsed instruction_parser::mode_statement() {
    // INTS is recognised only directly after the first ENA or DIS and makes a statement of its
    // own. In a later entry, as in "ENA TIMER, DIS INTS", it reaches the mode switch below and
    // fails with illegal_mode_operand.
    if (peek().cls == kw_ints) {
        const bool enable = cur().value == static_cast<std::int32_t>(mode_enable);
        advance();
        advance();
        return interrupt_control{enable};
    }
    mode_control statement;
    for (;;) {
        // ENA or DIS must be repeated after each comma; it does not carry over from the entry
        // before.
        if (!is(kw_mode_switch)) return fail(msg::expecting_ena_dis);
        const bool enable = cur().value == static_cast<std::int32_t>(mode_enable);
        advance();
        // The initial value is never stored by itself: each case assigns a mode and the default
        // returns.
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
    // The index register decides only which message a missing modify register gets: group 2 asks
    // for M4 to M7, any other group for M0 to M3.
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
    // This start value is not used as an operand: DIVS overwrites it with the register it reads,
    // and DIVQ builds its step from x alone.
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
    // Both steps are computations with an empty condition; conditional() has no case for DIVS or
    // DIVQ.
    if (divs) return computation{std::nullopt, divs_step{y, *x}};
    return computation{std::nullopt, divq_step{*x}};
}

}  // namespace kcore
