#include "kcore/report.hpp"
#include "kcore/instruction.hpp"
#include "kcore/listing.hpp"
#include "kcore/messages.hpp"
#include "kcore/semantic_check.hpp"

namespace kcore {

void emit_instruction(assembler_context& ctx, const instruction_state& ins, std::string_view token_text) {
    // A DO at the end address of another loop would end that loop.
    if (ins.is_do && ctx.do_addresses.contains(ctx.location)) report(ctx, msg::do_terminates_do, token_text);
    const encoded_instruction& encoded = ins.encoded;
    // The semantic check of multifunction words runs first, unless -s; an
    // error from it keeps the word back, its warning does not.
    if (!ctx.statement_in_error && !ctx.opts.no_semantic_check) {
        const semantic_outcome outcome = check_semantics(encoded);
        if (outcome != semantic_outcome::passes) report(ctx, semantic_message(outcome));
    }
    if (!ctx.statement_in_error) {
        const std::uint32_t word = emitted_word(encoded);
        code_reference reference;
        if (encoded.reference) {
            const operand_reference& r = *encoded.reference;
            reference.name = ctx.symbols[r.symbol].name;
            reference.page = r.page && ctx.segmented;
            reference.offset = r.offset;
            reference.length = r.length;
            reference.b_reference = r.b_reference;
        }
        ctx.writer.instruction(word, reference);
        if (ctx.lister) ctx.lister->instruction_line(ctx.location, word, !reference.name.empty());
        ++ctx.location;
    }
}

}  // namespace kcore
