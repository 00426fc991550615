#include "kmac/app_file.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace kmac {

void app_file::open(const std::string& name) {
    used_ = 0;
    file_.emplace(name);
    if (buffer_.size() < buffer_size) buffer_.resize(buffer_size);
    bytes_ = 0;
    lines_ = 0;
}

void app_file::commit() {
    if (file_) {
        write_out(used_);
        file_->commit();
    }
    file_.reset();
}

void app_file::discard() {
    used_ = 0;
    file_.reset();
}

std::uint64_t app_file::write_plain(std::string_view text, bool capitals) {
    if (!file_ || text.empty()) return count_line_ends(text);
    if (bytes_ + text.size() > max_app_bytes) limit_exceeded();
    if (text.size() > buffer_.size() - used_) make_room(text.size());
    const std::uint64_t lines = copy_counting_lines(buffer_.data() + used_, text, capitals);
    if (lines_ + lines > max_app_lines) limit_exceeded();  // before the text counts as written
    used_ += text.size();
    bytes_ += text.size();
    lines_ += lines;
    return lines;
}

void app_file::account(std::size_t size, std::uint64_t lines) {
    if (bytes_ + size > max_app_bytes || lines_ + lines > max_app_lines) limit_exceeded();
    bytes_ += size;
    lines_ += lines;
}

// A write past a limit first settles the blocks before it, so that a failed
// write shows as it would have before the limit.
void app_file::limit_exceeded() {
    settle();
    throw app_limit_exceeded{};
}

void app_file::make_room(std::size_t size) {
    write_out(used_ / block_size * block_size);
    if (size > buffer_.size() - used_) buffer_.resize(std::max(buffer_.size() * 2, used_ + size));
}

void app_file::settle() {
    if (file_ && used_ >= block_size) write_out(used_ / block_size * block_size);
}

void app_file::write_out(std::size_t size) {
    if (!file_ || size == 0) return;
    file_->write(std::string_view(buffer_.data(), size));
    std::memmove(buffer_.data(), buffer_.data() + size, used_ - size);
    used_ -= size;
    if (std::ferror(file_->stream())) file_->commit();  // throws the write's error
}

}  // namespace kmac
