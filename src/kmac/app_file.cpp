#include "kmac/app_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace kmac {

void app_file::open(const std::string& name) {
    buffer_.clear();
    file_.emplace(name);
    bytes_ = 0;
    lines_ = 0;
}

void app_file::commit() {
    flush();
    if (file_) file_->commit();
    file_.reset();
}

void app_file::discard() {
    buffer_.clear();
    file_.reset();
}

void app_file::account(std::string_view text) {
    bytes_ += text.size();
    lines_ += static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
    if (bytes_ > max_app_bytes || lines_ > max_app_lines) throw app_limit_exceeded{};
}

void app_file::flush() {
    if (!file_ || buffer_.empty()) return;
    file_->write(buffer_);
    buffer_.clear();
    if (std::ferror(file_->stream())) file_->commit();  // throws the write's error
}

}  // namespace kmac
