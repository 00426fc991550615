#include "khex/output_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/file_handle.hpp"
#include "khex/report.hpp"

namespace khex {
namespace {

std::string directory_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode a newly created file gets, so the rename leaves what a plain
// open would have made (mkstemp makes its files private).
mode_t new_file_mode(const std::string& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

output_file::output_file(std::string target, std::string_view text) : target_(std::move(target)) {
    std::string pattern = directory_of(target_) + "/tmpxXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) fail(message::cannot_write, {target_, std::strerror(errno)});
    temporary_.path = name.data();
    vsx::file_handle file(::fdopen(fd, "wb"));
    if (!file) {
        int error = errno;
        ::close(fd);
        fail(message::cannot_write, {target_, std::strerror(error)});
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    bool chmoded = ::fchmod(fd, new_file_mode(target_)) == 0;
    errno = 0;
    if (!vsx::close_checked(file) || !written || !chmoded)
        fail(message::cannot_write, {target_, errno ? std::strerror(errno) : "write error"});
}

output_file::temporary_name::~temporary_name() {
    if (!path.empty()) ::unlink(path.c_str());
}

void output_file::commit() {
    if (::rename(temporary_.path.c_str(), target_.c_str()) != 0)
        fail(message::cannot_write, {target_, std::strerror(errno)});
    temporary_.path.clear();
}

}  // namespace khex
