#pragma once

#include <string>
#include <vector>

namespace vsx {

// Replaces every argument "@name" by the lines of the file name, one argument
// per line. Lines taken from a command file are not expanded again. A file
// that cannot be opened prints "Can't open @-file" on standard error and ends
// the program with status 2 (thrown as program_exit).
void expand_command_files(std::vector<std::string>& args);

// The argument vector of main as strings, the program name included.
std::vector<std::string> argument_vector(int argc, char** argv);

}  // namespace vsx
