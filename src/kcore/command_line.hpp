#pragma once

#include <string>
#include <variant>
#include <vector>

#include "kcore/assembler_context.hpp"

namespace kcore {

// The command line asks for the usage text, ending with this status.
struct usage_request {
    int status;
};

// Reads kcore's switches and source name (command files already expanded).
std::variant<options, usage_request> read_command_line(const std::vector<std::string>& args);

}  // namespace kcore
