#pragma once

namespace klink {

struct link_context;

// --memory-usage: after the link, one line per segment of the architecture
// with its memory, range, the words that some block occupies, its size and
// the share used.
void print_memory_usage(link_context& ctx);

}  // namespace klink
