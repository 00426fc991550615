#include "klink/record_fields.hpp"

#include "klink/link_context.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

bool is_field_end(char c) { return c == ' '; }

// The position after the blank that ends the field at i.
std::size_t past_field(std::string_view line, std::size_t i) {
    while (i < line.size() && !is_field_end(line[i])) ++i;
    return i < line.size() ? i + 1 : i;
}

}  // namespace

std::string read_name(std::string_view line, std::size_t& at) { return std::string(read_name_view(line, at)); }

// The readers work on a copy of the position, given back at the end: a
// position kept where a character of the line could be written would be
// stored again at every character.
std::string_view read_name_view(std::string_view line, std::size_t& at) {
    std::size_t i = at;
    if (i >= line.size()) return {};
    if (is_field_end(line[i])) {
        at = i + 1;
        return {};
    }
    const std::size_t begin = i;
    while (i < line.size() && !is_field_end(line[i])) ++i;
    std::string_view name = line.substr(begin, std::min(i - begin, name_limit));
    at = i < line.size() ? i + 1 : i;
    return name;
}

std::int64_t read_hex(std::string_view line, std::size_t& at) {
    std::size_t i = at;
    if (i >= line.size() || is_field_end(line[i])) return -1;
    // As many digits as there are, wrapped to 32 bits.
    std::uint32_t value = 0;
    for (; i < line.size(); ++i) {
        const std::uint8_t digit = hex_digit_values[static_cast<unsigned char>(line[i])];
        if (digit == not_hex_digit) break;
        value = value * 16 + digit;
    }
    at = past_field(line, i);
    return value;
}

}  // namespace klink
