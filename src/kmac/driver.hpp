#pragma once

#include <string>
#include <vector>

namespace kmac {

// Runs kmac on its argument vector (the program name first); gives the exit status.
int run(std::vector<std::string> args);

}  // namespace kmac
