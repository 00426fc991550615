#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace klink {

// Field readers over one record line (its line end turned into a blank).
// Both leave the position after the blank that ends the field.

// Up to 32 characters of the field; the rest of the field is skipped. A
// field that starts with a blank is empty, and that blank is stepped over.
std::string read_name(std::string_view line, std::size_t& at);
// The same name as a view into the line.
std::string_view read_name_view(std::string_view line, std::size_t& at);

// The hexadecimal number of the field (32 bits, wrapping); -1 without
// moving when the field starts with a blank or the line has ended.
std::int64_t read_hex(std::string_view line, std::size_t& at);

// True when the line holds text at the position.
inline bool starts_with_at(std::string_view line, std::size_t at, std::string_view text) {
    if (at > line.size() || line.size() - at < text.size()) return false;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (line[at + k] != text[k]) return false;
    return true;
}

}  // namespace klink
