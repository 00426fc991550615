#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kdump {

// The source statement of one instruction word, read backwards through the
// encoder's own layout tables; nothing when no layout produces the word.
// address_name, when given, names a jump or call target in place of its
// number.
using address_namer = std::function<std::optional<std::string>(std::uint32_t address)>;
std::optional<std::string> disassemble(std::uint32_t word, const address_namer& address_name = {});

// The statement of a word, or ".WORD 0xNNNNNN" for a word that decodes to
// nothing: no word is ever left out of a dump.
std::string statement_text(std::uint32_t word, const address_namer& address_name = {});

}  // namespace kdump
