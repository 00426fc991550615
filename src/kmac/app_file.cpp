#include "kmac/app_file.hpp"

#include <cstdio>

namespace kmac {

bool app_file::open(const std::string& name) {
    file_.reset(std::fopen(name.c_str(), "w"));
    return file_ != nullptr;
}

void app_file::close() { file_.reset(); }

void app_file::write(std::string_view text) {
    if (file_ && !text.empty()) std::fwrite(text.data(), 1, text.size(), file_.get());
}

void app_file::put(char c) {
    if (file_) std::fputc(static_cast<unsigned char>(c), file_.get());
}

}  // namespace kmac
