#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kasm/context.hpp"

namespace kasm {

// A logical line holds at most this many characters.
inline constexpr std::size_t max_line_length = 1024;

// The source text as the line reader sees it: carriage returns dropped,
// trigraphs replaced.
std::string decode_source(std::string_view raw);

// The decoded text of a file, or nothing when it cannot be read (a
// directory cannot).
std::optional<std::string> load_file(const std::string& path);

// Makes the file's data hold the physical line at its position whole, with
// its line end, or up to the end of the file: more of a file read as it goes
// is read, the part before the position dropped. A source that cannot be
// read to its end stops the run as one that cannot be opened, writing no
// output.
void fill_line(preprocessor_context& ctx, file_level& at);

// The next logical line. Writes an empty output line for each physical line
// joined to it by a final backslash, and closes included files as they end
// (writing their end markers). Nothing at the end of the source.
std::optional<std::string> read_logical_line(preprocessor_context& ctx);
// The same into line, whose storage is reused; false at the end.
bool read_logical_line(preprocessor_context& ctx, std::string& line);

}  // namespace kasm
