#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vsx {

// A file read whole, as bytes. failure is empty when it was read; otherwise
// it is the system's text for a file that does not open (error_number then
// holds errno) or "read error" when reading it fails.
struct file_text {
    std::string text;
    std::string failure;
    int error_number = 0;
};

file_text read_file_text(const std::string& path);

// The lines of a text, each without its line end (a CR before it is dropped
// too), numbered from 1.
class line_reader {
public:
    explicit line_reader(std::string_view text) : text_(text) {}

    // The next line; false at the end of the text.
    bool next(std::string_view& line);

    // The number of the line next() gave last.
    std::size_t number() const { return number_; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t number_ = 0;
};

// Text of an input file as a message or a dump shows it: control characters
// and DEL as "?".
std::string printable_text(std::string_view text);

}  // namespace vsx
