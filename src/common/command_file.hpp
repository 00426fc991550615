#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vsx {

// A command file larger than this, or one holding a NUL byte, is refused like
// one that cannot be opened (status 2): it cannot be a list of arguments.
inline constexpr std::size_t max_command_file_size = std::size_t{64} << 20;

// Replaces every argument "@name" by the lines of the file name, one argument
// per line. Lines taken from a command file are not expanded again. A file
// that cannot be opened prints "Can't open @-file" on standard error and ends
// the program with status 2 (thrown as program_exit), and so does a file over
// the size limit or with a NUL byte.
void expand_command_files(std::vector<std::string>& args);

// The argument vector of main as strings, the program name included.
std::vector<std::string> argument_vector(int argc, char** argv);

}  // namespace vsx
