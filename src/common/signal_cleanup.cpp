/*
 * Keeps a process-wide list of paths and removes what they name when SIGINT, SIGTERM or SIGHUP
 * arrives. A cleanup_path built from a path adds an entry and later takes it out by id; both edits
 * copy the current list, change the copy and publish it through an atomic pointer. The mutex puts
 * these writers in order, while the handler reads the pointer without locking, since it may have
 * interrupted a thread that holds the mutex.
 */
#include "common/signal_cleanup.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vsx {
namespace {

struct entry {
    unsigned long id;
    std::string path;
    cleanup_path::kind what;
};

// The handler reads the current list through one atomic pointer. A new list
// replaces the old one whole; old lists are kept until the next change, and
// the handler never frees anything, so it cannot see a list being freed.
struct registry {
    std::mutex lock;
    std::vector<std::unique_ptr<const std::vector<entry>>> lists;
    std::atomic<const std::vector<entry>*> current{nullptr};
    std::atomic<pid_t> child{0};
    // Ids start at 1 because a cleanup_path uses 0 to say that it has no registration.
    unsigned long next_id = 1;

    void replace(std::vector<entry> list) {
        lists.push_back(std::make_unique<const std::vector<entry>>(std::move(list)));
        current.store(lists.back().get());
        // Keep the newest two: the handler may still be reading the previous one.
        if (lists.size() > 2) lists.erase(lists.begin(), lists.end() - 2);
    }
};

registry& the_registry() {
    static registry r;
    return r;
}

void on_signal(int signal_number) {
    registry& r = the_registry();
    pid_t child = r.child.load();
    if (child > 0) {
        kill(child, signal_number);
        int status = 0;
        // The wait comes before the removals so that the child is no longer writing when its files
        // go. Only an interrupted wait is repeated; any other failure ends the loop.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (const std::vector<entry>* list = r.current.load()) {
        for (auto it = list->rbegin(); it != list->rend(); ++it)
            if (it->what == cleanup_path::kind::file) unlink(it->path.c_str());
        // Directories come after the files because rmdir fails on one that is not empty. Going
        // backwards takes a directory registered later, perhaps inside an earlier one, first.
        for (auto it = list->rbegin(); it != list->rend(); ++it)
            if (it->what == cleanup_path::kind::directory) rmdir(it->path.c_str());
    }
    // The signal is blocked while its own handler runs, so the raised one stays pending and meets
    // the default action once the handler returns.
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

unsigned long add(std::string path, cleanup_path::kind what) {
    registry& r = the_registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::vector<entry> list = r.current.load() ? *r.current.load() : std::vector<entry>{};
    unsigned long id = r.next_id++;
    list.push_back({id, std::move(path), what});
    r.replace(std::move(list));
    return id;
}

void remove(unsigned long id) {
    registry& r = the_registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::vector<entry> list = r.current.load() ? *r.current.load() : std::vector<entry>{};
    std::erase_if(list, [id](const entry& e) { return e.id == id; });
    r.replace(std::move(list));
}

}  // namespace

void install_signal_cleanup() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // Blocking all three during the handler keeps a second signal of another kind from starting
    // the cleanup again halfway through.
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

cleanup_path::cleanup_path(std::string path, kind what) : path_(std::move(path)) {
    id_ = add(path_, what);
}

cleanup_path::cleanup_path(cleanup_path&& other) noexcept
    : path_(std::move(other.path_)), id_(std::exchange(other.id_, 0)) {}

cleanup_path& cleanup_path::operator=(cleanup_path&& other) noexcept {
    if (this != &other) {
        // The old registration must go before its id is overwritten, or its entry would stay on
        // the list with no owner.
        release();
        path_ = std::move(other.path_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

cleanup_path::~cleanup_path() { release(); }

void cleanup_path::release() {
    // The id becomes 0 here, so a later release, or the destructor after one, does nothing.
    if (id_ != 0) remove(std::exchange(id_, 0));
}

signal_hold::signal_hold() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

signal_hold::~signal_hold() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void set_signal_child(pid_t child) { the_registry().child.store(child); }

std::size_t registered_cleanup_count() {
    const std::vector<entry>* list = the_registry().current.load();
    return list ? list->size() : 0;
}

}  // namespace vsx
