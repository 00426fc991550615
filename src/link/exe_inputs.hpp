#pragma once

#include <string>
#include <vector>

namespace klink {

struct link_context;

// Collects the words naming executables (".exe" or ".EXE" inside) into the
// link's executable inputs, skipping the word at skip_word; an input named
// like the output is fatal. Gives the number of words taken.
std::size_t collect_exe_inputs(link_context& ctx, const std::vector<std::string>& words, std::size_t skip_word);

// Adds the symbols of the input executables to the tables (after the objects are read).
void import_exe_symbols(link_context& ctx);

// Completes the symbol file for the globals resolved from input executables.
void complete_imported_symbols(link_context& ctx);

// Completes the map for the input executables.
void complete_imported_map(link_context& ctx);

}  // namespace klink
