#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "klink/link_codes.hpp"

namespace klink {

struct link_context;

// Collects the words naming executables (".exe" or ".EXE" inside) into the
// link's executable inputs, skipping the word at skip_word; an input named
// like the output is fatal. Gives the number of words taken.
std::size_t collect_exe_inputs(link_context& ctx, const std::vector<std::string>& words, std::size_t skip_word);

// Opens each input executable and its symbol file (".sym", else ".SYM").
void open_exe_inputs(link_context& ctx);

// Adds the modules and symbols of the input executables to the tables
// (after the objects are read), at the addresses those executables gave them.
void import_exe_symbols(link_context& ctx);

// Records the imported symbol that a global of the link resolving an
// external stands for, once per name.
void note_referenced_import(link_context& ctx, std::size_t global);

// Keep, of the imported modules whose symbols are used, only the used
// symbols: in the symbol file and in the map's cross-reference.
void prune_symbol_file(link_context& ctx);
void prune_map_xref(link_context& ctx);

// Prunes the symbol file for the globals resolved from input executables.
void complete_imported_symbols(link_context& ctx);

// Prunes the map for the input executables, then lets the inputs go.
void complete_imported_map(link_context& ctx);

// The value field of a symbol-file line: memory from its suffix ("p", "d",
// or "b" with the boot page), then the hexadecimal address.
struct symbol_value {
    memory_space memory = memory_space::program;
    int boot_page = -1;
    std::int64_t address = 0;
};
std::optional<symbol_value> parse_symbol_value(std::string_view field);

// The block of an image holding an address of a memory: the words from that
// address to the block's end, and whether the block is ROM. No such block:
// one word of RAM.
struct image_block {
    std::int64_t length = 1;
    bool rom = false;
};
image_block scan_image_block(std::FILE* image, memory_space memory, std::int64_t address);

}  // namespace klink
