#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vsx {

// The bytes of one input file, read whole. A large file is read into a
// private mapping of its own that asks for huge pages: filling fresh memory
// otherwise costs a page fault for every 4 KiB, more than the reading. The
// byte after the text is always NUL, so a scan can stop on it without
// looking at the size.
class whole_file {
public:
    whole_file() = default;
    explicit whole_file(std::string text) : small_(std::move(text)) {}
    whole_file(whole_file&& other) noexcept { take(other); }
    whole_file& operator=(whole_file&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    whole_file(const whole_file&) = delete;
    whole_file& operator=(const whole_file&) = delete;
    ~whole_file() { release(); }

    std::string_view view() const { return mapping_ ? std::string_view(data_, size_) : std::string_view(small_); }

private:
    friend std::optional<whole_file> read_whole_file(const std::string& name);

    void take(whole_file& other) noexcept;
    void release() noexcept;

    void* mapping_ = nullptr;  // mapping_size_ bytes; the text starts at data_
    std::size_t mapping_size_ = 0;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::string small_;  // the text when there is no mapping
};

// The whole file, or nothing when it cannot be opened or read.
std::optional<whole_file> read_whole_file(const std::string& name);

// Whether the file can be opened for reading.
bool can_open(const std::string& name);

}  // namespace vsx
