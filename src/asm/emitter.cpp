#include "asm/diagnostics.hpp"
#include "asm/instruction.hpp"
#include "asm/listing.hpp"
#include "asm/messages.hpp"
#include "asm/semantic_check.hpp"

namespace kcore {

void emit_instruction(assembler_context& ctx, instruction_state& ins, std::string_view token_text) {
    // A DO at the end address of another loop would end that loop.
    if (ins.is_do && ctx.do_addresses.contains(ctx.location)) report(ctx, msg::do_terminates_do, token_text);
    encoded_instruction encoded;
    encoded.word = ins.word;
    encoded.address_field = static_cast<std::uint32_t>(ins.pending_address);
    encoded.none_form = ins.none_form;
    encoded.check_class = static_cast<unsigned>(ins.instruction_class);
    encoded.transfer_first = ins.transfer_first;
    // The semantic check of multifunction words runs first, unless -s; an
    // error from it keeps the word back, its warning does not.
    if (!ctx.instruction_in_error && !ctx.opts.no_semantic_check) {
        const semantic_outcome outcome = check_semantics(encoded);
        if (outcome != semantic_outcome::passes) report(ctx, semantic_message(outcome));
    }
    if (!ctx.instruction_in_error) {
        const std::uint32_t word = emitted_word(encoded);
        code_reference reference;
        if (ins.reference >= 0) reference.name = ctx.symbols[ins.reference].name;
        reference.page = ins.page && ctx.segmented;
        reference.offset = ins.offset;
        reference.length = ins.length;
        reference.b_reference = ins.b_reference;
        ctx.writer.instruction(word & 0xFFFFFFu, reference);
        if (ctx.lister) ctx.lister->instruction_line(ctx.location, word & 0xFFFFFFu, !reference.name.empty());
        ++ctx.location;
    }
    ins = instruction_state{};
}

}  // namespace kcore
