#pragma once

#include <string>
#include <vector>

namespace kbuild {

// Runs kbuild on its argument vector (the program name first); gives the exit status.
int run(std::vector<std::string> args);

}  // namespace kbuild
