#pragma once

namespace klink {

struct link_context;

// Writes the symbol file and the file list.
void write_symbol_files(link_context& ctx);

}  // namespace klink
