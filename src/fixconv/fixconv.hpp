#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace fixconv {

// Runs fixconv on its arguments (the program name first), writing to out and
// err; gives the exit status.
int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace fixconv
