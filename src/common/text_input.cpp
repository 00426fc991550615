#include "common/text_input.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vsx {

file_text read_file_text(const std::string& path) {
    file_text file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        file.error_number = errno;
        file.failure = std::strerror(file.error_number);
        return file;
    }
    file.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
