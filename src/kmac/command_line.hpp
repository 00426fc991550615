#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/diagnostics_style.hpp"

namespace kmac {

struct command_line {
    bool show_usage = false;
    int usage_status = 0;  // the exit status after the usage
    bool show_version = false;  // --version: the banner alone, status 0
    std::string file;
    bool case_sensitive = false;  // -c
    bool remove_input = false;    // -r
    vsx::diagnostics_style style = vsx::diagnostics_style::classic;  // --diagnostics=, VSX_DIAGNOSTICS
    // --source=path: the file the main input was made from, which GNU-style
    // messages name (kasm gives it).
    std::optional<std::string> source;
    // --include-list=path: every file .INCLUDE read is listed there, one a
    // line, in the order first read (kasm asks for it to write make rules).
    std::optional<std::string> include_list;
};

// Reads kmac's switches and its one file name. The listing, model and output
// switches of the assembler driver are accepted and mean nothing here. -h
// and --help ask for the usage with status 0.
command_line read_command_line(const std::vector<std::string>& args);

// The names kmac reads and writes for its file argument: the argument
// without its extension, with ".cpp" or ".app".
std::string input_file_name(const std::string& file);
std::string output_file_name(const std::string& file);

}  // namespace kmac
