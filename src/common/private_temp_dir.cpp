/*
 * Makes a temporary directory at construction and removes it with its contents at destruction.
 */
#include "common/private_temp_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace vsx {

private_temp_dir::private_temp_dir() {
    // An empty TMPDIR counts as unset.
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/tmpxXXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    signal_hold hold;  // no signal between making the directory and listing it
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary directory");
    path_.assign(name.data());
    registered_ = cleanup_path(path_, cleanup_path::kind::directory);
}

private_temp_dir::~private_temp_dir() {
    // With an error_code, a failed removal does not throw a filesystem_error out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace vsx
