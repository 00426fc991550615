// The instruction parser's own steps: the dispatch by the first token, the
// token helpers, and the step from a parsed statement to its encoded word and
// messages.

#include <variant>

#include "kcore/instruction_parser.hpp"
#include "kcore/messages.hpp"
#include "kcore/report.hpp"

namespace kcore {


std::optional<instruction_state> module_parser::instruction_statement() {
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

std::optional<instruction_state> instruction_parser::statement() {
    // One object from here to the caller: the state is made where it is
    // returned, not copied on the way.
    std::optional<instruction_state> state;
    parsed instruction_description = instruction();
    if (instruction_description) {
        finish(*instruction_description, state.emplace());
        // The next multifunction statement reuses the parts' storage.
        if (auto* parts = std::get_if<multifunction>(&*instruction_description))
            p_.spare_parts_ = std::move(parts->parts);
    }
    return state;
}

// The text of the token the encoder rejected; a multifunction statement has
// one set of texts per part.
std::string_view instruction_parser::text_of(const rejection& r) const {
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

// The statement's word and messages. A refused statement is in error after
// its report and emits nothing.
void instruction_parser::finish(const decoded_instruction& instruction, instruction_state& state) {
    const processor_class processor{ctx_.opts.class_5601, ctx_.opts.class_5611, ctx_.opts.warn_truncation};
    // The word is built in the state itself.
    const encode_messages result = encode_into(instruction, processor, state.encoded);
    for (msg warning : result.warnings) report(ctx_, warning);
    if (result.error) report(ctx_, result.error->message, text_of(*result.error));
    state.is_do = std::holds_alternative<do_loop>(instruction);
}

// The statement by its first token.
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

}  // namespace kcore
