#pragma once

// The instruction encoder: from the description of one parsed instruction
// statement to its 24-bit word, the pending address field, the symbol
// reference the linker fills in, and the messages the statement earns. Pure:
// no I/O, no state between statements.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "kcore/instruction_tables.hpp"
#include "kcore/messages.hpp"
#include "kcore/statement.hpp"

namespace kcore {

// The processor-class switches of the command line.
struct processor_class {
    bool class_5601 = false;  // -5601, -5689, -5611: no warning 108
    bool class_5611 = false;  // -5611: no warning 109
    // Not the processor's, but the encoder's other switch: warn when a
    // constant is cut to its field (--warn-truncation).
    bool warn_truncation = false;
};

// ---------------------------------------------------------------- results

// The message a statement is refused with, and the operand it names.
struct rejection {
    msg message = msg::syntax_error;
    operand_slot slot = operand_slot::statement;
    std::size_t part = 0;  // the part of a multifunction statement, in written order
};

// A word ready for the semantic check and emission.
struct encoded_instruction {
    std::uint32_t word = 0;
    std::uint32_t address_field = 0;  // pending; placed at bit 4 when the word is emitted
    std::optional<operand_reference> reference;
    bool none_form = false;      // NONE destination: its bits are set when emitted
    bool constant_form = false;  // a constant operand, a bit operation or a square
    std::uint8_t check_class = 0;  // 1 to 6 for the checked multifunction words, else 0
    bool transfer_first = false; // the transfer was written before the computation
};

struct encode_result {
    encoded_instruction instruction;
    std::vector<msg> warnings;  // in the order given, all before the error
    std::optional<rejection> error;  // set: nothing may be emitted

    bool ok() const { return !error.has_value(); }
};

encode_result encode(const decoded_instruction& instruction, const processor_class& processor);

// encode() with the word built in out, which the caller keeps: the statement's
// own state, not a result it copies from. Gives the warnings and the refusal.
struct encode_messages {
    std::vector<msg> warnings;  // in the order given, all before the error
    std::optional<rejection> error;  // set: nothing may be emitted, and out is empty
};
encode_messages encode_into(const decoded_instruction& instruction, const processor_class& processor,
                            encoded_instruction& out);

// The pure part of emission: the NONE bits, then the pending address field.
constexpr std::uint32_t emitted_word(const encoded_instruction& instruction) {
    std::uint32_t word = instruction.word;
    if (instruction.none_form) word = (word & ~0xFFu) | none_form_low_byte | none_form_bit;
    if (instruction.address_field != 0) word |= instruction.address_field << 4;
    return word & 0xFFFFFFu;
}

// ---------------------------------------------------------------- constant codes

struct constant_choice {
    alu_function function;  // X+Y and X-Y may trade places
    unsigned k;
};

// The code of a nonzero constant (its value modulo 65536) of an ALU operation
// other than PASS; nothing when it has none (message 105). The value 32768
// written in decimal trades X+Y and X-Y.
std::optional<constant_choice> alu_constant_code(alu_function function, std::int32_t value, bool decimal);

// The function and code of PASS v for v other than 0, 1 and -1; nothing when
// v has none (message 105).
std::optional<constant_choice> pass_constant_code(std::int32_t value);

}  // namespace kcore
