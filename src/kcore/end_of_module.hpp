#pragma once

#include "kcore/assembler_context.hpp"

namespace kcore {

// After the last statement: reports the undefined symbols and DO
// addresses, writes the external records and the three end records.
void finish_module(assembler_context& ctx);

// True when the module must not be kept.
bool module_failed(const assembler_context& ctx);

}  // namespace kcore
