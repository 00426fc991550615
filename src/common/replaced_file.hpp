#pragma once

#include <string>

namespace vsx {

// Renaming an output over an older file drops that file's last name, and
// the system frees its blocks inside the rename: on ext4 a good part of a
// millisecond for every output, however small. A replaced_file holds the
// older file open (by path only, so that nothing is opened for reading and
// no device or pipe is touched) across the rename; its release() hands the
// last close, and with it the freeing, to a thread of the program that does
// nothing else, while the program goes on. What the names show is not
// changed: the rename still replaces the file in one step. Should the
// program end first, the system closes the file then.
class replaced_file {
public:
    // Holds the regular file at path when nothing else names it; holds
    // nothing otherwise.
    explicit replaced_file(const std::string& path);
    replaced_file(const replaced_file&) = delete;
    replaced_file& operator=(const replaced_file&) = delete;
    // A file not released is closed here, at once.
    ~replaced_file();

    // After the rename: the file goes to the closing thread. Without a
    // thread it is closed at once.
    void release();

private:
    int fd_ = -1;
};

}  // namespace vsx
