#pragma once

#include <string>
#include <vector>

namespace klink {

struct link_context;

// The temporary object module that library members are copied into, in the
// link's own temporary directory; the file list names it by this name.
inline constexpr const char* temp_module_name = "tmpxmembers";

// lib_search_path from the install path, TVNL or TVN_DSP.
void set_library_search_path(link_context& ctx);

// The names of -user; ".a" is added to a name without an extension.
void add_user_libraries(link_context& ctx, const std::vector<std::string>& names);

// The math library, the run-time header, the standard and user libraries
// and the temporary base, in that order.
void open_library_files(link_context& ctx);

// Closes the libraries and removes the temporary object files.
void close_library_files(link_context& ctx);

}  // namespace klink
