#pragma once

#include <string>
#include <vector>

namespace kmac {

struct command_line {
    bool show_usage = false;
    int usage_status = 0;  // the exit status after the usage
    std::string file;
    bool case_sensitive = false;  // -c
    bool remove_input = false;    // -r
};

// Reads kmac's switches and its one file name. The listing, model and output
// switches of the assembler driver are accepted and mean nothing here.
command_line read_command_line(const std::vector<std::string>& args);

// The names kmac reads and writes for its file argument: the argument
// without its extension, with ".cpp" or ".app".
std::string input_file_name(const std::string& file);
std::string output_file_name(const std::string& file);

}  // namespace kmac
