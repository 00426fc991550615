#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kdump {

// Runs kdump on its arguments (the program name first): the dump goes to
// out, messages to err. Gives 0, or 1 after an error, with nothing of the
// dump written.
int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace kdump
