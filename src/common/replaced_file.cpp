#include "common/replaced_file.hpp"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vsx {
namespace {

// The files waiting for their last close, and the one thread that closes
// them. It is made on first use and never destroyed: it may still be
// waiting when the program ends, and the system closes what is left.
class closer {
public:
    // False when there is no thread to take the file. A child made by fork
    // has no closing thread of its own.
    bool take(int fd) {
        if (::getpid() != owner_) return false;
        std::unique_lock lock(mutex_);
        if (!started_) {
            started_ = true;
            try {
                std::thread([this] { run(); }).detach();
                running_ = true;
            } catch (const std::system_error&) {
            }
        }
        // Should the thread fall behind, the caller closes its file itself
        // rather than the program holding ever more of them.
        if (!running_ || waiting_.size() >= waiting_limit) return false;
        try {
            waiting_.push_back(fd);
        } catch (const std::bad_alloc&) {
            return false;
        }
        lock.unlock();
        ready_.notify_one();
        return true;
    }

private:
    void run() {
        std::vector<int> batch;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return !waiting_.empty(); });
                batch.swap(waiting_);
            }
            for (int fd : batch) ::close(fd);
            batch.clear();
        }
    }

    static constexpr std::size_t waiting_limit = 64;
    const pid_t owner_ = ::getpid();
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<int> waiting_;
    bool started_ = false;
    bool running_ = false;
};

closer& the_closer() {
    static closer* const instance = new closer;
    return *instance;
}

}  // namespace

replaced_file::replaced_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

replaced_file::~replaced_file() {
    if (fd_ >= 0) ::close(fd_);
}

void replaced_file::release() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (!the_closer().take(fd)) ::close(fd);
}

}  // namespace vsx
