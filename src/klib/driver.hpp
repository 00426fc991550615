#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace klib {

// Runs klib on its arguments (the program name first): listings go to out,
// messages to err. Gives 0, or 1 after an error, with every output either
// complete or not written at all.
int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace klib
