#pragma once

#include <string>
#include <vector>

namespace kasm {

// Starts the program at path with args as its argument vector (args[0]
// included), waits for it and gives its exit status; a program that cannot
// be started, or that dies of a signal, gives a nonzero status.
int run_child(const std::string& path, const std::vector<std::string>& args);

}  // namespace kasm
