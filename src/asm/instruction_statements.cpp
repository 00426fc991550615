/*
 * Parses one instruction statement and leaves its opcode in ins_.word. instruction_statement picks
 * the form by the first token; an IF reads its condition first and passes the code to
 * jump_or_call, which a plain JUMP or CALL enters with condition_true. A false result means the
 * statement did not parse, and these functions set ins_.word only after the rest has succeeded.
 */
#include "asm/diagnostics.hpp"
#include "asm/messages.hpp"
#include "asm/module_parser.hpp"

namespace kcore {
namespace {

// The condition code a JUMP or CALL gets when no IF stands before it.
constexpr std::uint32_t condition_true = 15;

}  // namespace

// One instruction statement up to its ";". The instruction forms plug in
// here by their first token.
bool module_parser::instruction_statement() {
    switch (cur_.cls) {
    case kw_nop:
        advance();
        ins_.word = 0;
        return true;
    case kw_jump:
    case kw_call:
        return jump_or_call(condition_true);
    case kw_if:
        return conditional_statement();
    case kw_do:
        return do_statement();
    default:
        error(msg::illegal_lhs);
        return false;
    }
}

// "IF" condition, then the conditional instruction.
bool module_parser::conditional_statement() {
    advance();
    std::uint32_t condition = 0;
    // CE is accepted only after NOT here. For AV, AC and MV the token value is the plain code, so
    // the negated codes 7, 9 and 13 are written out.
    if (is(kw_not)) {
        advance();
        switch (cur_.cls) {
        case kw_av: condition = 7; break;
        case kw_ac: condition = 9; break;
        case kw_mv: condition = 13; break;
        case kw_ce: condition = 14; break;
        default:
            error(msg::expecting_status_condition);
            return false;
        }
    } else {
        switch (cur_.cls) {
        case kw_condition: condition = static_cast<std::uint32_t>(cur_.value); break;
        case kw_av:
        case kw_ac:
        case kw_mv: condition = static_cast<std::uint32_t>(cur_.value); break;
        default:
            error(msg::expecting_condition);
            return false;
        }
    }
    advance();
    switch (cur_.cls) {
    case kw_jump:
    case kw_call:
        return jump_or_call(condition);
    default:
        error(msg::illegal_lhs);
        return false;
    }
}

// [IF cond] JUMP t, [IF cond] CALL t: 00011, S, address, COND.
bool module_parser::jump_or_call(std::uint32_t condition) {
    // Read before advance(), which moves cur_ past the keyword.
    bool call = is(kw_call);
    advance();
    if (!code_target()) return false;
    // The address bits are zero in this value. IF NOT AV CALL t gives 0x180000 | 0x40000 | 7 =
    // 0x1C0007.
    ins_.word = 0x180000u | (call ? 1u << 18 : 0u) | condition;
    return true;
}

// DO t [UNTIL term]: 000101, address, TERM.
bool module_parser::do_statement() {
    advance();
    if (!do_target()) return false;
    // Without UNTIL the term stays 15 and the word is 0x14000F.
    std::uint32_t term = 15;
    if (is(kw_until)) {
        advance();
        if (is(kw_not)) {
            advance();
            switch (cur_.cls) {
            // These are the IF NOT codes 7, 9 and 13 with the lowest bit already inverted.
            case kw_av: term = 6; break;
            case kw_ac: term = 8; break;
            case kw_mv: term = 12; break;
            default:
                error(msg::illegal_until_not_term);
                return false;
            }
        } else {
            switch (cur_.cls) {
            // The condition code with its lowest bit inverted.
            case kw_condition:
            case kw_av:
            case kw_ac:
            case kw_mv: term = static_cast<std::uint32_t>(cur_.value) ^ 1u; break;
            case kw_ce: term = 14; break;
            default:
                error(msg::illegal_until_term);
                return false;
            }
        }
        advance();
    }
    ins_.word = 0x140000u | term;
    ins_.is_do = true;
    return true;
}

}  // namespace kcore
