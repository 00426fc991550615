#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klink {

struct link_context;

// Reads the command line of a single-mode link (the program name first)
// into the context: settings, names, object files, the libraries to look
// for. It reads the list files it is given and writes no file.
void parse_options(link_context& ctx, const std::vector<std::string>& args);

// One line of a -i list: the file name, or nothing when the line ends the
// list; the boot page written after the name, when there is one.
struct list_line {
    std::optional<std::string> name;
    std::optional<std::uint32_t> boot_page;
};
list_line parse_list_line(std::string_view line);

// The name up to the first "." of its last path component.
std::string base_before_first_dot(std::string_view name);

}  // namespace klink
