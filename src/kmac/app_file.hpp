#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/output_file.hpp"
#include "kmac/word_at_a_time.hpp"

namespace kmac {

// The expanded file may hold at most this much: a macro fan-out that writes
// more is stopped, whatever its input.
inline constexpr std::uint64_t max_app_bytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t max_app_lines = 4'000'000;

// Thrown by a write that would take the expanded file past a limit.
struct app_limit_exceeded {};

// The expanded output, written to a temporary file beside it and put in
// place when the run ends (also after errors, as the run's record). A write
// that failed (a full disk, a file-size limit) throws vsx::output_error.
//
// Text collects in one large buffer that goes to the file in whole blocks
// of block_size bytes, a few writes for the whole run. The failure of a
// write still shows where it showed when each block went to the file as
// soon as it was full: settle() writes the whole blocks collected so far,
// and it runs before anything else of the run can be seen (a message, an
// included file opened, the expansion limit), so nothing shows between the
// block that failed and the failure.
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
        std::memcpy(append(text.size(), count_line_ends(text)), text.data(), text.size());
    }
    void put(char c) { write(std::string_view(&c, 1)); }
    // Writes the text, with its small letters in capitals when `capitals`,
    // and gives the number of line ends in it (also when nothing is
    // written), counted as it is copied.
    std::uint64_t write_plain(std::string_view text, bool capitals);

    // Writes the whole blocks collected so far; throws vsx::output_error
    // when that fails.
    void settle();

private:
    static constexpr std::size_t block_size = 4096;
    static constexpr std::size_t buffer_size = std::size_t{256} << 10;

    // Room for `size` bytes that hold `lines` line ends, accounted; the
    // caller fills it.
    char* append(std::size_t size, std::uint64_t lines) {
        account(size, lines);
        if (size > buffer_.size() - used_) make_room(size);
        char* out = buffer_.data() + used_;
        used_ += size;
        return out;
    }
    // Counts the bytes and lines of a write; throws app_limit_exceeded
    // when they take the file past a limit.
    void account(std::size_t size, std::uint64_t lines);
    [[noreturn]] void limit_exceeded();
    void make_room(std::size_t size);
    // Writes the first `size` bytes of the buffer and moves the rest to its
    // front.
    void write_out(std::size_t size);

    std::optional<vsx::output_file> file_;
    std::string buffer_;    // its size is the room; used_ bytes are filled
    std::size_t used_ = 0;
    std::uint64_t bytes_ = 0;  // every byte accepted
    std::uint64_t lines_ = 0;  // the line ends in them
};

}  // namespace kmac
