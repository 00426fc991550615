#pragma once

#include <cstdint>
#include <string_view>

#include "klink/image_stream.hpp"

#include "klink/link_codes.hpp"

namespace klink {

// The way a reference of a code word is looked up and inserted, chosen by
// the top bits of the opcode.
struct opcode_class {
    int number;  // 0: no class takes the opcode
    symbol_kind kind;
    memory_space memory;
    bool length_honoured;
    std::int64_t limit;  // the largest value the field takes
};

opcode_class classify_opcode(std::uint32_t opcode);

// Puts a value into the opcode's field: class 7 splits it over bits 15-4
// and 3-2, the others shift it to the field position.
std::uint32_t insert_field(std::uint32_t opcode, int class_number, std::int64_t value, std::int64_t field_position);

// Writes the word of one code record (the line), its reference patched.
void fix_code_word(link_context& ctx, image_pass& pass, std::string_view line);

}  // namespace klink
