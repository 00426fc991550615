#pragma once

namespace klink {

struct link_context;

// The steps of reading the options that touch files, each a phase of the
// link: the old symbol file of a single link is deleted; the map is created
// (from then on messages are copied into it); a group link looks for its
// library path once its map is open, so that the map keeps the warnings of
// that search too; the tables of the link start empty.
void remove_old_symbol_file(link_context& ctx);
void create_map(link_context& ctx);
void find_group_library_path(link_context& ctx);
void empty_link_tables(link_context& ctx);

}  // namespace klink
