#pragma once

namespace klink {

struct link_context;

// Starts making the map's text on a thread of its own, once nothing the
// map shows changes any more: only the messages of the outputs written in
// the meantime, which go into the map file ahead of that text.
void start_map_text(link_context& ctx);

// Writes the memory map into the open map file, with the text made ahead
// when there is one.
void write_map(link_context& ctx);

}  // namespace klink
