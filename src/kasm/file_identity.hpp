#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>

namespace kasm {

// A file as the system knows it (device and inode), so that two names of one
// file, through links or "./", compare equal.
struct file_identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const file_identity&) const = default;
};

// The identity of the file a path names (symbolic links followed); nothing
// when there is no such file.
inline std::optional<file_identity> identity_of(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    return file_identity{info.st_dev, info.st_ino};
}

}  // namespace kasm
