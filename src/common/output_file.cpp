/*
 * Writes an output through a temporary file that replaces the final name only on success. The
 * constructor resolves links and opens the stream, write() remembers the first failure, and
 * commit() reports it or renames the file into place. An empty temp_ means there is nothing to
 * rename or remove, as when a device is written directly.
 */
#include "common/output_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/replaced_file.hpp"

namespace vsx {
namespace {

namespace fs = std::filesystem;

// The mode a plain fopen would give a new file: 0666 less the umask.
mode_t new_file_mode() {
    // The umask can only be read by setting it, so it is put back at once. A umask of 022 gives
    // mode 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// "out.obj" gives ".", "/out.obj" gives "/" and "a/b/out.obj" gives "a/b".
std::string directory_of(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows symbolic links to the file they finally name (kept relative to the
// link's directory), so the rename replaces that file and the link stays.
std::string resolve_links(const std::string& path) {
    std::string current = path;
    // The limit ends a cycle of links; after 40 hops the name reached so far is used. A name that
    // does not exist is no link and is returned as it is.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) return current;
        fs::path target = fs::read_symlink(current, ec);
        if (ec) return current;
        // A link "d/a" to "b" leads to "d/b", as a relative target counts from the link's
        // directory.
        current = target.is_absolute() ? target.string() : (fs::path(directory_of(current)) / target).string();
    }
    return current;
}

}  // namespace

output_error::output_error(const std::string& file, int error)
    : std::runtime_error(file + ": " + std::strerror(error)), path(file), error_number(error) {}

output_file::output_file(std::string path) : path_(std::move(path)) {
    target_ = resolve_links(path_);
    struct stat info {};
    // When stat fails, as for a new file, the temporary file is used.
    if (stat(target_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        // A device or a pipe: written in place.
        stream_ = std::fopen(target_.c_str(), "wb");
        if (!stream_) throw output_error(path_, errno);
        return;
    }
    // The temporary file sits beside the target because a rename cannot cross file systems.
    std::string pattern = directory_of(target_) + "/tmpxXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = -1;
    {
        signal_hold hold;  // no signal between making the file and listing it
        fd = mkstemp(name.data());
        if (fd < 0) throw output_error(path_, errno);
        temp_.assign(name.data());
        registered_ = cleanup_path(temp_);
    }
    // mkstemp makes the file with mode 0600, so the usual mode is set by hand.
    fchmod(fd, new_file_mode());
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
        // Saved first, since close and unlink may change errno.
        int error = errno;
        close(fd);
        unlink(temp_.c_str());
        registered_.release();
        throw output_error(path_, error);
    }
}

output_file::~output_file() { discard(); }

void output_file::write(std::string_view text) {
    if (text.empty() || !stream_) return;
    // fwrite still runs after an earlier failure, but the first error number is the one kept.
    if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size() && write_error_ == 0)
        write_error_ = errno ? errno : EIO;
}

void output_file::commit(older_file older) {
    if (committed_) return;
    int error = write_error_;
    // With no stream left, after discard() or a failed commit(), the call throws with EBADF unless
    // an earlier write error is known.
    if (!stream_) error = error ? error : EBADF;
    if (stream_) {
        if (std::fflush(stream_) != 0 && error == 0) error = errno;
        if (std::ferror(stream_) && error == 0) error = errno ? errno : EIO;
        // Closed even after a failed flush, so the stream is not leaked; the first error still
        // wins.
        if (std::fclose(stream_) != 0 && error == 0) error = errno;
        stream_ = nullptr;
    }
    if (error == 0 && !temp_.empty()) {
        std::optional<replaced_file> held;
        // Must open the older file before the rename, while the name still leads to it. The open
        // descriptor puts off its freeing until the close, which release() hands to another
        // thread; if the rename fails, the destructor closes it.
        if (older == older_file::freed_beside) held.emplace(target_);
        if (std::rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
        else if (held) held->release();
    }
    if (error != 0) {
        if (!temp_.empty()) unlink(temp_.c_str());
        registered_.release();
        temp_.clear();
        throw output_error(path_, error);
    }
    registered_.release();
    temp_.clear();
    committed_ = true;
}

// Does nothing to a committed file, as commit() has cleared stream_ and temp_. Data already sent
// to a device or pipe cannot be taken back.
void output_file::discard() {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        temp_.clear();
    }
    registered_.release();
}

// A failed write surfaces as the output_error that commit() throws.
void write_file_atomically(const std::string& path, std::string_view contents) {
    output_file out(path);
    out.write(contents);
    out.commit();
}

}  // namespace vsx
