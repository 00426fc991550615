#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kdump {

// What an operand field at bit 4 holds, so that a name can be given in the
// form the source writes there: a code target ("JUMP name"), a direct
// data-memory address ("DM(name)") or immediate data ("AX0 = ^name").
enum class operand_kind { code_address, data_address, immediate };

// Gives the text of an operand field in place of its number, or nothing to
// keep the number. value is the field's value.
using operand_namer = std::function<std::optional<std::string>(operand_kind kind, std::uint32_t value)>;

struct disassembly {
    std::string text;        // the statement in source syntax, without the ";"
    std::string_view layout; // the name of the word layout it was read through
};

// The source statement of one instruction word, read backwards through the
// encoder's own layout tables; nothing when no statement assembles to the
// word.
std::optional<disassembly> disassemble(std::uint32_t word, const operand_namer& name = {});

// The statement of a word, or ".WORD 0xNNNNNN" for a word that decodes to
// nothing: no word is ever left out of a dump.
std::string statement_text(std::uint32_t word, const operand_namer& name = {});

// The register's name as the source writes it; empty for a code that names
// no register.
std::string_view register_name(unsigned code);

}  // namespace kdump
