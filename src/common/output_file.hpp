#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/signal_cleanup.hpp"

namespace vsx {

// A failed write, flush, close or rename of an output; what() names the file
// and the system's reason ("out.obj: No space left on device").
struct output_error : std::runtime_error {
    output_error(const std::string& path, int error_number);
    std::string path;
    int error_number;
};

// One output file, written whole or not at all. The data goes to a temporary
// file ("tmpx" and six characters, made with mkstemp) in the directory of the
// final name and is renamed over that name only by commit(), after every
// write, the flush and the close succeeded; a good older file survives any
// failure. An output that is a symbolic link is written through to the file
// it names. An output that is not a regular file (a device such as /dev/null
// or /dev/full, a pipe) cannot be replaced by a rename: it is written
// directly, with every write still checked.
//
// Until commit() the temporary file is registered for removal on a signal;
// an output_file destroyed without commit() removes it.
class output_file {
public:
    // Throws output_error when the temporary file cannot be made.
    explicit output_file(std::string path);
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file();

    // The stream to write to. Writers may use stdio on it; a failure of any
    // write shows at commit().
    std::FILE* stream() { return stream_; }
    void write(std::string_view text);

    // What commit() does with the older file the rename replaces: the
    // system frees it inside the rename, which on some file systems takes a
    // good part of a millisecond, or a thread of the program's own frees it
    // while the program goes on (worth it to a program with more to do).
    enum class older_file { freed_at_once, freed_beside };

    // Flushes, closes and renames into place; throws output_error on any
    // failure, after removing the temporary file.
    void commit(older_file older = older_file::freed_at_once);
    // Drops what was written; the final name is left as it was.
    void discard();

    const std::string& path() const { return path_; }
    bool committed() const { return committed_; }

private:
    std::string path_;         // the name the user gave
    std::string target_;       // the file finally written (the link's target)
    std::string temp_;         // empty when writing directly
    cleanup_path registered_;
    std::FILE* stream_ = nullptr;
    int write_error_ = 0;
    bool committed_ = false;
};

// Writes a whole file at once through an output_file.
void write_file_atomically(const std::string& path, std::string_view contents);

}  // namespace vsx
