#include "kasm/child_process.hpp"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

#include "common/signal_cleanup.hpp"

extern char** environ;

namespace kasm {
namespace {

// Holds SIGINT, SIGTERM and SIGHUP back while the child is started and made
// known to the signal handler, so that one arriving in between is still
// passed on to it; the child starts with the mask kasm had.
class held_signals {
public:
    held_signals() {
        sigset_t held;
        sigemptyset(&held);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, s);
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    held_signals(const held_signals&) = delete;
    held_signals& operator=(const held_signals&) = delete;
    ~held_signals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    const sigset_t& previous() const { return previous_; }

private:
    sigset_t previous_;
};

}  // namespace

int run_child(const std::string& path, const std::vector<std::string>& args) {
    std::vector<std::string> owned = args;
    std::vector<char*> argv;
    argv.reserve(owned.size() + 1);
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    {
        held_signals held;
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setsigmask(&attributes, &held.previous());
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        int failed = posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        if (failed != 0) return -1;
        vsx::set_signal_child(pid);
    }
    int status = 0;
    int waited = 0;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    vsx::set_signal_child(0);
    if (waited < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;
}

}  // namespace kasm
