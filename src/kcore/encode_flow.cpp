// Program flow and processor control: jumps, calls, returns, TRAP, DO, the
// flag inputs and outputs, IDLE, stack and mode control, NOP and raw words.

#include <algorithm>

#include "kcore/encoder_parts.hpp"

namespace kcore {

namespace encoder_parts {

// The target never enters the word here: take_address leaves it in out.address_field, or in
// out.reference for a named one. The condition is checked first, so a statement that fails both
// checks stops at the condition.
bool encode_statement(const jump_or_call& statement, encoded_instruction& out, statement_report& report) {
    const auto cond = condition_field(statement.when, report);
    if (!cond) return false;
    if (!take_address(statement.target, out, report)) return false;
    out.word =
        word_of<layouts::jump_call>().set<word_field::s>(statement.call ? 1 : 0).set<word_field::cond>(*cond).word();
    return true;
}

bool encode_statement(const indirect_jump_or_call& statement, encoded_instruction& out, statement_report& report) {
    const auto cond = condition_field(statement.when, report);
    if (!cond) return false;
    // The index has to be one of the first four registers of group 2, so its number, 0 to 3, goes
    // into the i field without an offset. A group 1 index is refused here, though DM transfers
    // accept it.
    if (!is_coded_register(statement.index) || register_group(statement.index) != 2 ||
        register_number(statement.index) > 3) {
        report.reject(msg::expecting_i4_i7, operand_slot::index);
        return false;
    }
    out.word = word_of<layouts::jump_indirect>()
                   .set<word_field::i>(register_number(statement.index))
                   .set<word_field::s>(statement.call ? 1 : 0)
                   .set<word_field::cond>(*cond)
                   .word();
    return true;
}

bool encode_statement(const return_from& statement, encoded_instruction& out, statement_report& report) {
    const auto cond = condition_field(statement.when, report);
    if (!cond) return false;
    out.word = word_of<layouts::return_from>()
                   .set<word_field::t>(statement.interrupt ? 1 : 0)
                   .set<word_field::cond>(*cond)
                   .word();
    return true;
}

bool encode_statement(const trap& statement, encoded_instruction& out, statement_report& report) {
    const auto cond = condition_field(statement.when, report);
    if (!cond) return false;
    // The warning does not stop the encoding. It stands after the condition check, so a TRAP whose
    // condition fails returns without it.
    report.warn(msg::trap_present);
    out.word = word_of<layouts::trap>().set<word_field::cond>(*cond).word();
    return true;
}

bool encode_statement(const do_loop& statement, encoded_instruction& out, statement_report& report) {
    if (!take_address(statement.end, out, report)) return false;
    // Without UNTIL the loop keeps term_forever. With it, do_term_code may have no code for the
    // condition, and the statement is refused even though the end address was already taken;
    // encode_into then clears that address.
    unsigned term = term_forever;
    if (statement.until) {
        const auto code = do_term_code(*statement.until);
        if (!code) {
            report.reject(msg::illegal_until_not_term, operand_slot::term);
            return false;
        }
        term = *code;
    }
    out.word = word_of<layouts::do_loop>().set<word_field::term>(term).word();
    return true;
}

bool encode_statement(const flag_in_branch& statement, encoded_instruction& out, statement_report& report) {
    if (!take_address(statement.target, out, report)) return false;
    // The address is split over two fields here, so the pending field is
    // spent at once. A named target still refers to its field at bit 4.
    const std::uint32_t address = out.address_field;
    out.address_field = 0;
    // An address of 0x2ABC gives 0xABC to address_low and 0x2 to address_high. For a named target
    // take_address sets only the reference, so the address is still 0 from the reset in
    // encode_into and both parts are 0.
    out.word = word_of<layouts::flag_in>()
                   .set<word_field::address_low>(address & 0xFFFu)
                   .set<word_field::address_high>(address >> 12)
                   .set<word_field::fic>(statement.flag_in ? 1 : 0)
                   .set<word_field::s>(statement.call ? 1 : 0)
                   .word();
    return true;
}

bool encode_statement(const flag_out& statement, encoded_instruction& out, statement_report& report) {
    const auto cond = condition_field(statement.when, report);
    if (!cond) return false;
    word_of<layouts::flag_out> word;
    word.set<word_field::cond>(*cond);
    // Each change ORs its operation into its flag's field.
    for (const flag_change& change : statement.changes) {
        const field_position at = flag_field(change.flag);
        // The field's present bits are read back because set replaces a field: operations coded 1
        // and 2 on the same flag give 3, where set alone would keep just the 2.
        word.set(at, at.take(word.word()) | static_cast<unsigned>(change.operation));
    }
    out.word = word.word();
    return true;
}

bool encode_statement(const idle& statement, encoded_instruction& out, statement_report& report) {
    word_of<layouts::idle> word;
    if (statement.divisor) {
        const std::int32_t n = *statement.divisor;
        // The lookup must come before the division, which would round an unlisted value down: 40 /
        // 16 gives 2, the same code as 32. A statement without a divisor skips both steps and
        // leaves the field as the layout has it.
        if (std::find(idle_divisors.begin(), idle_divisors.end(), n) == idle_divisors.end()) {
            report.reject(msg::idle_divisor, operand_slot::value);
            return false;
        }
        word.set<word_field::divisor>(static_cast<std::uint32_t>(n) / 16);
    }
    out.word = word.word();
    return true;
}

bool encode_statement(const stack_control& statement, encoded_instruction& out, statement_report&) {
    word_of<layouts::stack> word;
    for (stack_operation operation : statement.operations) {
        // The entry names both the field and its value, so operations on different fields gather
        // in one word, and order matters only between operations that share a field.
        const stack_entry& entry = stack_field(operation);
        word.set(entry.at, entry.value);  // a later SPP replaces an earlier one
    }
    out.word = word.word();
    return true;
}

bool encode_statement(const mode_control& statement, encoded_instruction& out, statement_report&) {
    word_of<layouts::mode> word;
    // If a mode is listed twice, the later change wins, as set replaces the field. Modes not
    // listed keep what the bare layout word holds.
    for (const mode_change& change : statement.changes)
        word.set(mode_field(change.mode), change.enable ? mode_enable : mode_disable);
    out.word = word.word();
    return true;
}

bool encode_statement(const interrupt_control& statement, encoded_instruction& out, statement_report& report) {
    // On another processor class this only warns; the word is still produced. Both forms are
    // complete constants with no fields to fill.
    report.warn_unless_5601();
    out.word = statement.enable ? enable_interrupts_word : disable_interrupts_word;
    return true;
}

bool encode_statement(const no_operation&, encoded_instruction& out, statement_report&) {
    out.word = nop_word;
    return true;
}

bool encode_statement(const set_data& statement, encoded_instruction& out, statement_report&) {
    // Keeps the low 24 bits and reports nothing: -1 becomes 0xFFFFFF and 0x1000001 becomes 1.
    out.word = static_cast<std::uint32_t>(statement.value) & 0xFFFFFFu;
    return true;
}

}  // namespace encoder_parts

}  // namespace kcore
