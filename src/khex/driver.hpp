#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace khex {

// Runs khex on its arguments (the program name first); messages go to err.
// Gives 0, or 1 after an error, with the output either complete or not
// written at all.
int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace khex
