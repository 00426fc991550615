#pragma once

#include <string>
#include <variant>
#include <vector>

#include "kcore/assembler_context.hpp"

namespace kcore {

// The command line asks for the usage text, ending with this status.
struct usage_request {
    int status;
    bool banner_only = false;  // --version
};

// Reads kcore's switches and source name (command files already expanded).
// Besides the classic letters: -h and --help ask for the usage with status
// 0, --version for the banner, --diagnostics=gnu|classic choose the message
// style (another value asks for the usage with status 1; the style starts as
// the environment's), --warn-truncation turns on the warning for constants
// cut to their field.
std::variant<options, usage_request> read_command_line(const std::vector<std::string>& args);

}  // namespace kcore
