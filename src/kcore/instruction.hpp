#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kcore/assembler_context.hpp"
#include "kcore/encoder.hpp"

namespace kcore {

// What one instruction statement has built when its ";" is reached.
struct instruction_state {
    // The operand the target and symbol rules read, until the statement's
    // description takes it.
    std::int32_t pending_address = 0;  // a constant target
    symbol_id reference = -1;          // the symbol the word refers to
    std::int32_t offset = 0;
    bool page = false;         // "PAGE name": ",s" in a segmented source
    bool length = false;       // "%name" of an external: ",l"
    bool b_reference = false;  // "~name": ",b"

    encoded_instruction encoded;  // the statement's word, emitted at its ";"
    bool is_do = false;           // a DO may not end another loop
};

// The text of a token an instruction's messages may quote, with the part of
// the statement and the operand it stood for.
struct slot_text {
    std::size_t part;
    operand_slot slot;
    std::string_view text;  // a view into the scanner's text
};

// The emission step that ends every instruction statement: the word is
// written with its reference, unless the statement is in error, and the
// location counter advances. token_text is the text of the statement's ";".
void emit_instruction(assembler_context& ctx, const instruction_state& ins, std::string_view token_text);

}  // namespace kcore
