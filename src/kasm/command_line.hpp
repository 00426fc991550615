#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kasm/context.hpp"

namespace kasm {

// What the switches asked for.
struct options {
    bool preprocess_only = false;  // -p
    bool suffix_pm = false;        // -gp
    bool suffix_o = false;         // -go
    std::optional<std::string> output_name;   // -o
    std::optional<std::string> include_path;  // -UI
    std::optional<std::string> source;        // the first file name
    std::vector<std::string> pass_through;    // for both children, in order
};

// The four banner lines, as the usage prints them.
std::string banner_text();

// Reads the switches and file names of args (command files expanded, the
// program name first). -D defines into ctx as it is met; warnings go to
// ctx's messages. The usage, an unknown switch and an over-long file name
// end the run (vsx::program_exit).
options parse_command_line(preprocessor_context& ctx, const std::vector<std::string>& args);

// Name rules of the driver.
std::string add_extension(const std::string& name, const std::string& extension);

}  // namespace kasm
