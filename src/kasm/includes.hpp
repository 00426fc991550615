#pragma once

#include <optional>
#include <string>

#include "kasm/context.hpp"
#include "kasm/text.hpp"

namespace kasm {

// Appends the directories of a ";"-separated list to search_dirs, each
// ending in a separator, as long as the table has room.
void add_search_list(preprocessor_context& ctx, const std::string& list);

// The search table: the -UI list, then the install's include directory, or
// TVNI when there is no install path.
void build_search_dirs(preprocessor_context& ctx, const std::optional<std::string>& ui_list,
                       const std::optional<std::string>& install_dir, const std::optional<std::string>& tvni);

// Remembers a file read, under the path it was opened with, once.
void note_file_read(preprocessor_context& ctx, const std::string& path);

// #include with the cursor at the operand.
void include_file(preprocessor_context& ctx, const text16& t, std::size_t pos);

// The current included file has ended: back to the including one.
void end_include(preprocessor_context& ctx);

}  // namespace kasm
