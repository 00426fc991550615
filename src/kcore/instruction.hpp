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

// The emission step that ends every instruction statement: the word is
// written with its reference, unless the statement is in error, and the
// location counter advances. token_text is the text of the statement's ";".
void emit_instruction(assembler_context& ctx, const instruction_state& ins, std::string_view token_text);

}  // namespace kcore
