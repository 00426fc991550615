#include "kmac/app_file.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cerrno>
#include <cstdio>

namespace kmac {

void app_file::open(const std::string& name) {
    buffer_.clear();
    file_.emplace(name);
    bytes_ = 0;
    lines_ = 0;
    counted_bytes_ = 0;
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

namespace {

// The line ends in text, eight bytes at a time: a byte of the word that
// equals LF becomes zero after the exclusive or, and the zero bytes are
// marked exactly in their top bits.
std::uint64_t count_line_ends(std::string_view text) {
    constexpr std::uint64_t line_ends = 0x0A0A0A0A0A0A0A0Aull;
    constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7Full;
    std::uint64_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        const std::uint64_t x = word ^ line_ends;
        const std::uint64_t zero_bytes = ~(((x & low_bits) + low_bits) | x | low_bits);
        // One bit per byte, summed by the multiplication into the top byte.
        count += ((zero_bytes >> 7) * 0x0101010101010101ull) >> 56;
    }
    for (; i < text.size(); ++i) count += text[i] == '\n';
    return count;
}

}  // namespace

// The lines of the buffer are counted when it goes to the file; a write
// counts them at once only when the bytes not yet counted could take the
// file past its line limit.
void app_file::account(std::string_view text) {
    bytes_ += text.size();
    if (bytes_ > max_app_bytes) throw app_limit_exceeded{};
    if (lines_ + (bytes_ - counted_bytes_) > max_app_lines &&
        lines_ + count_line_ends(buffer_) + count_line_ends(text) > max_app_lines)
        throw app_limit_exceeded{};
}

void app_file::flush() {
    if (!file_ || buffer_.empty()) return;
    lines_ += count_line_ends(buffer_);
    counted_bytes_ += buffer_.size();
    file_->write(buffer_);
    buffer_.clear();
    if (std::ferror(file_->stream())) file_->commit();  // throws the write's error
}

}  // namespace kmac
