#pragma once

namespace klink {

struct link_context;

// Writes the architecture of the memory this link left free.
void write_edited_architecture(link_context& ctx);

}  // namespace klink
