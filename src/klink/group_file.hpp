#pragma once

#include <string>
#include <vector>

#include "klink/link_codes.hpp"

namespace klink {

struct link_context;

// The settings and file lines of one group of a group file.
struct group_record {
    bool rom = false;
    bool libraries = false;
    bool standard_library = false;
    bool math_library = false;
    bool gcc = false;
    bool symbol_file = false;
    bool paging = false;
    bool map = false;
    bool pm_stack = false;
    bool c_run_time = false;
    bool quiet_external = false;
    bool old_extensions = false;
    bool object_directories = false;
    overlay_page_kind page_kind = overlay_page_kind::none;
    long overlay_page = -1;
    int user_library_count = 0;
    long heap_size = 0;  // 0: none given
    std::string executable;
    std::string symbol;
    std::string map_name;
    std::string architecture;
    std::string secondary_symbol;
    std::string user_library;
    std::vector<std::string> files;
};

inline constexpr std::size_t max_groups = 128;
inline constexpr std::size_t max_group_files = 256;

// Reads every group of the group file. Messages go through the run's
// context; a switch the group file does not know and too many file lines
// end the program with status -1.
std::vector<group_record> read_group_file(link_context& ctx, const std::string& name);

}  // namespace klink
