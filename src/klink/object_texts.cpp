#include "klink/object_texts.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <new>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace klink {

bool read_file_text(const std::string& path, std::string& text, bool only_regular, struct stat* status) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (only_regular ? O_NONBLOCK : 0));
    if (fd < 0) return false;
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0;
    if (only_regular && (!sized || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return false;
    }
    std::size_t want = 4096;
    if (sized && S_ISREG(info.st_mode) && info.st_size > 0) want = static_cast<std::size_t>(info.st_size) + 1;
    for (;;) {
        const std::size_t have = text.size();
        text.resize(have + want);
        const ssize_t got = ::read(fd, text.data() + have, want);
        if (got < 0 && errno == EINTR) {
            text.resize(have);
            continue;
        }
        text.resize(have + (got > 0 ? static_cast<std::size_t>(got) : 0));
        // A regular file that gives less than asked is at its end.
        if (got <= 0 || (S_ISREG(info.st_mode) && static_cast<std::size_t>(got) < want)) break;
        want = 4096;
    }
    ::close(fd);
    if (status) *status = info;
    return true;
}

std::vector<std::optional<text_read_ahead>> read_texts_ahead(const std::vector<std::string>& names,
                                                             const text_check& check) {
    std::vector<std::optional<text_read_ahead>> texts(names.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < names.size();) {
            try {
                text_read_ahead read;
                struct stat info {};
                if (read_file_text(names[i], read.text, true, &info)) {
                    read.device = info.st_dev;
                    read.inode = info.st_ino;
                    if (check) read.checked = check(i, read.text);
                    texts[i] = std::move(read);
                }
            } catch (const std::bad_alloc&) {
                // Left to be read when the file is opened.
            }
        }
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    try {
        for (unsigned w = 1; w < workers; ++w)
            pool.emplace_back([&] {
                // A helper opens and closes files of its own only: with a
                // table of descriptors of its own it does not wait on the
                // others' opens and closes. Should the system refuse, it
                // shares the table.
                (void)::unshare(CLONE_FILES);
                work();
            });
    } catch (const std::system_error&) {
        // Fewer helpers than asked for: the ones there are read the rest.
    }
    work();
    for (std::thread& t : pool) t.join();
    return texts;
}

}  // namespace klink
