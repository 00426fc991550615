#include "kdump/disassembler.hpp"

#include "kdump/document.hpp"

namespace kdump {

std::optional<std::string> disassemble(std::uint32_t /*word*/, const address_namer& /*address_name*/) { return std::nullopt; }

std::string statement_text(std::uint32_t word, const address_namer& address_name) {
    if (std::optional<std::string> text = disassemble(word, address_name)) return *text;
    return ".WORD 0x" + hex(word, 6);
}

}  // namespace kdump
