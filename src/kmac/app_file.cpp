#include "kmac/app_file.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "kmac/word_at_a_time.hpp"

namespace kmac {

void app_file::open(const std::string& name) {
    used_ = 0;
    file_.emplace(name);
    if (buffer_.size() < buffer_size) buffer_.resize(buffer_size);
    written_ = 0;
    bytes_ = 0;
    lines_ = 0;
    counted_bytes_ = 0;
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


void app_file::write_capitals(std::string_view text) {
    if (!file_ || text.empty()) return;
    copy_capitals(append(text), text);
}

// The lines of the buffer are counted when it goes to the file; a write
// counts them at once only when the bytes not yet counted could take the
// file past its line limit. A write past a limit first settles the blocks
// before it, so a failed write shows as it would have before the limit.
void app_file::account(std::string_view text) {
    bytes_ += text.size();
    if (bytes_ > max_app_bytes) {
        settle();
        throw app_limit_exceeded{};
    }
    if (lines_ + (bytes_ - counted_bytes_) > max_app_lines) {
        const std::size_t counted_in_buffer = static_cast<std::size_t>(counted_bytes_ - written_);
        lines_ += count_line_ends(std::string_view(buffer_.data() + counted_in_buffer, used_ - counted_in_buffer));
        lines_ += count_line_ends(text);
        counted_bytes_ = bytes_;
        if (lines_ > max_app_lines) {
            settle();
            throw app_limit_exceeded{};
        }
    }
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
    const std::uint64_t end = written_ + size;
    if (counted_bytes_ < end) {
        const std::size_t counted_in_buffer = static_cast<std::size_t>(counted_bytes_ - written_);
        lines_ += count_line_ends(std::string_view(buffer_.data() + counted_in_buffer, size - counted_in_buffer));
        counted_bytes_ = end;
    }
    file_->write(std::string_view(buffer_.data(), size));
    std::memmove(buffer_.data(), buffer_.data() + size, used_ - size);
    used_ -= size;
    written_ = end;
    if (std::ferror(file_->stream())) file_->commit();  // throws the write's error
}

}  // namespace kmac
