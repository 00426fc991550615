#pragma once

#include <cstdint>
#include <string_view>

#include "klink/link_context.hpp"

namespace klink {

// The address (or, with want_length, the length) of a name as the module
// sees it, for a boot page index. kind is variable (a port is accepted too)
// or label; memory is memory_space::program, memory_space::data or memory_space::none for either. Sets
// located_externally when the name is left to the other groups of a group
// run.
std::int64_t lookup_reference(link_context& ctx, index module, std::string_view name, symbol_kind kind, memory_space memory,
                              bool want_length, int page);

// A symbol's address for a boot page index; a symbol without one there is
// taken at its first address, with a warning when warn is set and it has
// others.
std::int64_t address_for_page(link_context& ctx, index symbol, int page, bool warn);

// The entry of that name that belongs to the module, or none; a name
// outside the hash table is fatal.
index find_module_symbol(link_context& ctx, index module, std::string_view name);

}  // namespace klink
