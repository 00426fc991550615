#pragma once

#include <string_view>

#include "kcore/assembler_context.hpp"
#include "kcore/encoder.hpp"

namespace kcore {

// What one instruction statement has built when its ";" is reached.
struct instruction_state {
    encoded_instruction encoded;  // the statement's word, emitted at its ";"
    bool is_do = false;           // a DO may not end another loop
};

// The text of a token an instruction's messages may quote, with the part of
// the statement and the operand it stood for: a view into the scanner's text.
struct slot_text {
    std::size_t part;
    operand_slot slot;
    std::string_view text;
};

// The emission step that ends every instruction statement: the word is
// written with its reference, unless the statement is in error, and the
// location counter advances. token_text is the text of the statement's ";".
void emit_instruction(assembler_context& ctx, const instruction_state& ins, std::string_view token_text);

}  // namespace kcore
