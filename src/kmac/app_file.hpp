#pragma once

#include <string>
#include <string_view>

#include "common/file_handle.hpp"

namespace kmac {

// The expanded output. Text collects in a buffer that goes to the file in
// large pieces, and whatever is buffered goes at close() and when the writer
// is destroyed, so whatever was written stays when a run ends early.
class app_file {
public:
    app_file() = default;
    app_file(const app_file&) = delete;
    app_file& operator=(const app_file&) = delete;
    ~app_file() { close(); }

    // Creates or empties the file; false when it cannot be opened.
    bool open(const std::string& name);
    void close();

    void write(std::string_view text) {
        if (!file_) return;
        buffer_ += text;
        if (buffer_.size() >= piece_size) flush();
    }
    // The text with its small letters in capitals.
    void write_capitals(std::string_view text) {
        if (!file_) return;
        for (char c : text) buffer_ += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (buffer_.size() >= piece_size) flush();
    }
    void put(char c) {
        if (!file_) return;
        buffer_ += c;
        if (buffer_.size() >= piece_size) flush();
    }

private:
    static constexpr std::size_t piece_size = std::size_t{1} << 16;
    vsx::file_handle file_;
    std::string buffer_;

    void flush();
};

}  // namespace kmac
