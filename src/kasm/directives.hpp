#pragma once

#include <string>

#include "kasm/context.hpp"

namespace kasm {

// Processes one logical line: a comment line, a directive or an ordinary
// line, writing its one line of the preprocessed file.
void process_line(preprocessor_context& ctx, const std::string& line);

// Runs the line loop over the whole source (level 0 loaded), then reports a
// conditional or pragma block still open.
void run_preprocessor(preprocessor_context& ctx);

}  // namespace kasm
