#include "common/text_input.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace vsx {

file_text read_file_text(const std::string& path) {
    file_text file;
    auto fail = [&file](int error) {
        file.text.clear();
        file.error_number = error;
        file.failure = std::strerror(error);
        return file;
    };
    // Only a regular file (or a device or pipe) is read: a directory opens as
    // a stream on some systems and then fails, or throws, at the first read.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return fail(EISDIR);
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(errno ? errno : ENOENT);
    try {
        file.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return fail(EIO);
    }
    if (in.bad()) file.failure = "read error";
    return file;
}

bool line_reader::next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(at_, end - at_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at_ = end + 1;
    ++number_;
    return true;
}

std::string printable_text(std::string_view text) {
    std::string shown(text);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return shown;
}

}  // namespace vsx
