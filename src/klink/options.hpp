#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klink {

struct link_context;

// The phases that read the command line of a single link, in their order:
// the flags, the names and the input executables; the architecture name and
// the overlays; the library search path, -dir, -user and the heap size; the
// object files (from the command line or a -i list).
void read_flags_and_names(link_context& ctx);
void read_architecture_and_overlays(link_context& ctx);
void read_library_options(link_context& ctx);
void take_object_files(link_context& ctx);

// Hands the command line (the program name first) to the phases above.
void start_command_line(link_context& ctx, const std::vector<std::string>& args);

// Reads the command line of a single link into the context through the
// phases up to the object files: settings, names, object files, the
// libraries to look for. On the way the old symbol file is deleted.
void parse_options(link_context& ctx, const std::vector<std::string>& args);

// One line of a -i list: the file name, or nothing when the line ends the
// list; the boot page written after the name, when there is one.
struct list_line {
    std::optional<std::string> name;
    std::optional<std::uint32_t> boot_page;
};
list_line parse_list_line(std::string_view line);

// The version banner and the usage text of -h; the banner alone.
void print_usage(link_context& ctx);
void print_version(link_context& ctx);

// The name up to the first "." of its last path component.
std::string base_before_first_dot(std::string_view name);

}  // namespace klink
