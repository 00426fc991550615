/*
 * Creates a uniquely named empty file and returns its path; the file stays on disk after the call.
 */
#include "common/temp_file.hpp"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace vsx {

std::string make_temp_file() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/tmpxXXXXXX";
    // mkstemp writes the chosen name over the six final X characters, so it needs a writable,
    // null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("cannot make a temporary file");
    close(fd);
    return std::string(name.data());
}

}  // namespace vsx
