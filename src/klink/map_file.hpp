#pragma once

namespace klink {

struct link_context;

// Works out the text of the map on a thread of its own once the addresses
// are assigned, while the symbol files and the image are written, when
// nothing those do changes what the map shows.
void start_map_text(link_context& ctx);

// Waits for that work, if any; the tables stay as they are until then.
void finish_map_text(link_context& ctx);

// Writes the memory map into the open map file.
void write_map(link_context& ctx);

}  // namespace klink
