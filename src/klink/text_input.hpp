#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace klink {

// Reads the next piece of a text file as a fixed-size line reader would: at
// most max characters, the line end included when it fits. False at the end
// of the file.
bool read_piece(std::FILE* file, std::size_t max, std::string& piece);

// The text up to the first control character (the line end among them).
std::string_view up_to_control(std::string_view text);

// The hexadecimal number at the start of text (as many digits as there are,
// none: 0), wrapped to 32 bits.
std::uint32_t read_hex(std::string_view text, std::size_t* used = nullptr);

}  // namespace klink
