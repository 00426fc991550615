#pragma once

#include <cstdint>
#include <vector>

namespace kbuild {

struct build_context;

// Checks the declared segments and ports against each other and the
// processor's address space, prints the memory report and the PMDA notices,
// and sets the error flag when the map cannot be used.
void check_memory_map(build_context& context);

// The order the report lists entries in: ascending start, built by
// inserting the entries one by one as the symbol table walk meets them (an
// entry whose start equals the first entry's goes right behind it, one
// equal to a later entry's in front of it). Gives indices into starts.
std::vector<std::size_t> address_order(const std::vector<std::uint32_t>& starts);

}  // namespace kbuild
