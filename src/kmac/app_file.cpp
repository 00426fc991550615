#include "kmac/app_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace kmac {

void app_file::open(const std::string& name) {
    file_.emplace(name);
    bytes_ = 0;
    lines_ = 0;
}

void app_file::commit() {
    if (file_) file_->commit();
    file_.reset();
}

void app_file::discard() { file_.reset(); }

void app_file::account(std::string_view text) {
    bytes_ += text.size();
    lines_ += static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
    if (bytes_ > max_app_bytes || lines_ > max_app_lines) throw app_limit_exceeded{};
}

void app_file::write(std::string_view text) {
    if (!file_ || text.empty()) return;
    account(text);
    file_->write(text);
    if (std::ferror(file_->stream())) file_->commit();  // throws the write's error
}

void app_file::put(char c) { write(std::string_view(&c, 1)); }

}  // namespace kmac
