#pragma once

#include <string>
#include <vector>

namespace kasm {

// Runs kasm on its argument vector (the program name first); gives the exit status.
int run(std::vector<std::string> args);

}  // namespace kasm
