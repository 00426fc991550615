#include "kmac/app_file.hpp"

#include <cstdio>

namespace kmac {

bool app_file::open(const std::string& name) {
    close();
    file_.reset(std::fopen(name.c_str(), "w"));
    return file_ != nullptr;
}

void app_file::close() {
    flush();
    file_.reset();
}

void app_file::flush() {
    if (file_ && !buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get());
    buffer_.clear();
}

}  // namespace kmac
