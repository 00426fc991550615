#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/output_file.hpp"

namespace kmac {

// The expanded file may hold at most this much: a macro fan-out that writes
// more is stopped, whatever its input.
inline constexpr std::uint64_t max_app_bytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t max_app_lines = 4'000'000;

// Thrown by a write that would take the expanded file past a limit.
struct app_limit_exceeded {};

// The expanded output, written to a temporary file beside it and put in
// place when the run ends (also after errors, as the run's record). A write
// that failed (a full disk, a file-size limit) throws vsx::output_error as
// soon as it shows. Text collects in a buffer that goes to the file in
// pieces of the stream's own block size, so a failure shows at the same
// write as when every token went to the stream by itself.
class app_file {
public:
    // Throws vsx::output_error when the file cannot be made.
    void open(const std::string& name);
    // Puts the file in place; throws vsx::output_error.
    void commit();
    // Drops what was written; an older file of the name stays.
    void discard();

    void write(std::string_view text) {
        if (!file_ || text.empty()) return;
        account(text);
        buffer_ += text;
        if (buffer_.size() >= piece_size) flush();
    }
    // The text with its small letters in capitals.
    void write_capitals(std::string_view text) {
        if (!file_ || text.empty()) return;
        account(text);
        for (char c : text) buffer_ += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (buffer_.size() >= piece_size) flush();
    }
    void put(char c) { write(std::string_view(&c, 1)); }

private:
    static constexpr std::size_t piece_size = 4096;

    void account(std::string_view text);
    void flush();

    std::optional<vsx::output_file> file_;
    std::string buffer_;
    std::uint64_t bytes_ = 0;
    std::uint64_t lines_ = 0;          // in the bytes already counted
    std::uint64_t counted_bytes_ = 0;  // the bytes whose lines are in lines_
};

}  // namespace kmac
