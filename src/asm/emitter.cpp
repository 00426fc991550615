#include "asm/diagnostics.hpp"
#include "asm/instruction.hpp"
#include "asm/messages.hpp"

namespace kcore {

void emit_instruction(assembler_context& ctx, instruction_state& ins, std::string_view token_text) {
    // A DO at the end address of another loop would end that loop.
    if (ins.is_do && ctx.do_addresses.contains(ctx.location)) report(ctx, msg::do_terminates_do, token_text);
    if (!ctx.instruction_in_error) {
        // The semantic check of multifunction words (instruction_class > 0)
        // runs first, unless -s; message 2 from it keeps the word back.
        std::uint32_t word = ins.word;
        if (ins.none_form) word = (word & ~0xFFu) | 0xAAu | (1u << 19);
        if (ins.pending_address != 0) word |= static_cast<std::uint32_t>(ins.pending_address) << 4;
        code_reference reference;
        if (ins.reference >= 0) reference.name = ctx.symbols[ins.reference].name;
        reference.page = ins.page && ctx.segmented;
        reference.offset = ins.offset;
        reference.length = ins.length;
        reference.b_reference = ins.b_reference;
        ctx.writer.instruction(word & 0xFFFFFFu, reference);
        ++ctx.location;
    }
    ins = instruction_state{};
}

}  // namespace kcore
