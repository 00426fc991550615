#pragma once

#include <cstdio>
#include <memory>

namespace vsx {

// A stdio stream that closes itself. A writer that must know whether its
// data reached the file closes it by hand with close_checked().
struct file_closer {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file);
    }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

// Flushes and closes the stream; false when either failed (a full disk, a
// file-size limit), so the caller can report it instead of claiming success.
inline bool close_checked(file_handle& file) {
    if (!file) return true;
    bool flushed = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    return std::fclose(file.release()) == 0 && flushed;
}

}  // namespace vsx
