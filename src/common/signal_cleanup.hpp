#pragma once

#include <csignal>
#include <string>
#include <sys/types.h>

namespace vsx {

// What a program leaves behind when SIGINT, SIGTERM or SIGHUP ends it: the
// temporary files, unfinished outputs and private directories registered
// here are removed, a running child is sent the same signal and waited for,
// and the program then ends with the signal's default action. The handler
// only reads a list built beforehand and makes async-signal-safe calls.
//
// The list is process-wide because a signal is; every registration is undone
// by its owner, so runs in one process (group links, tests, fuzzers) leave
// nothing in it.
void install_signal_cleanup();

// A registered path; removing the object unregisters it. Directories are
// removed (rmdir) after every file, so a private temporary directory is
// registered before the files made in it.
class cleanup_path {
public:
    enum class kind { file, directory };
    cleanup_path() = default;
    explicit cleanup_path(std::string path, kind what = kind::file);
    cleanup_path(cleanup_path&& other) noexcept;
    cleanup_path& operator=(cleanup_path&& other) noexcept;
    cleanup_path(const cleanup_path&) = delete;
    cleanup_path& operator=(const cleanup_path&) = delete;
    ~cleanup_path();

    void release();  // the path is no longer ours to remove (renamed into place, or gone)
    const std::string& path() const { return path_; }

private:
    std::string path_;
    unsigned long id_ = 0;
};

// Holds SIGINT, SIGTERM and SIGHUP back while it lives, so that a file can
// be made and registered as one step: a signal that comes in between is
// delivered when the hold ends, with the file already on the list.
class signal_hold {
public:
    signal_hold();
    signal_hold(const signal_hold&) = delete;
    signal_hold& operator=(const signal_hold&) = delete;
    ~signal_hold();

private:
    sigset_t previous_;
};

// The child process a signal is passed on to (0: none).
void set_signal_child(pid_t child);

// Paths registered now, for tests.
std::size_t registered_cleanup_count();

}  // namespace vsx
