#pragma once

#include <cstdint>
#include <string_view>

#include "klink/link_codes.hpp"

namespace klink {

struct link_context;
struct segment;

// Reads the architecture file named by the link into its segment list and
// architecture settings.
void load_architecture(link_context& ctx);

bool is_internal_segment(const link_context& ctx, const segment& seg);
bool is_internal_address(const link_context& ctx, std::int64_t address, memory_space memory);

// The first segment of that name, or nothing.
const segment* find_segment(const link_context& ctx, std::string_view name);

}  // namespace klink
