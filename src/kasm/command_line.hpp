#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kasm/context.hpp"
#include "common/diagnostics_style.hpp"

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
    bool dependencies = false;                        // -MD (or -MF)
    std::optional<std::string> dependency_file;       // -MF
    vsx::diagnostics_style style = vsx::diagnostics_style::classic;
    bool warn_truncation = false;                     // --warn-truncation, for kcore
};

// The diagnostics style the arguments and the environment ask for, known
// before any switch is acted on so that every message takes it. false for
// a --diagnostics= value that names no style.
bool find_diagnostics_style(const std::vector<std::string>& args, vsx::diagnostics_style& style);

// The four banner lines, as the usage prints them.
std::string banner_text();

// Reads the switches and file names of args (command files expanded, the
// program name first). -D defines into ctx as it is met; warnings go to
// ctx's messages. The usage (-h, --help), the banner (--version), an unknown
// switch, -MF without a name and an over-long file name end the run
// (vsx::program_exit).
options parse_command_line(preprocessor_context& ctx, const std::vector<std::string>& args);

// Name rules of the driver.
std::string add_extension(const std::string& name, const std::string& extension);

}  // namespace kasm
