#pragma once

namespace klink {

struct link_context;

// Writes the memory map into the open map file.
void write_map(link_context& ctx);

}  // namespace klink
