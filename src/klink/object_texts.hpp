#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include <sys/types.h>

struct stat;

namespace klink {

// The whole text of a file: one read of its size (and one byte more), on to
// its end should it be longer. False when it cannot be opened; a read
// error ends the text where it happened. With only_regular, a file that is
// not a regular one is opened without waiting and left alone. info, when
// given, receives the status of the open file.
bool read_file_text(const std::string& path, std::string& text, bool only_regular = false,
                    struct stat* info = nullptr);

// A regular file read ahead, with the device and inode it was read from,
// and what the check given to the reading said of its text.
struct text_read_ahead {
    std::string text;
    dev_t device = 0;
    ino_t inode = 0;
    bool checked = false;
};

// Reading many small files is mostly waiting on the system; below this many
// names a few threads do not pay for their start.
inline constexpr std::size_t read_ahead_worth_it = 32;

// The regular files of names, read on a few threads; a file that cannot be
// read (or is no regular file) has none. Which file is used when stays the
// caller's choice. check, when given, looks at each text on the thread that
// read it (it must not touch anything else shared); its answer is kept.
using text_check = std::function<bool(std::size_t position, std::string_view text)>;
std::vector<std::optional<text_read_ahead>> read_texts_ahead(const std::vector<std::string>& names,
                                                             const text_check& check = {});

}  // namespace klink
