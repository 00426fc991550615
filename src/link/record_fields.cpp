/*
 * Reads a record line field by field, with the caller's cursor moving along it. One space ends a
 * field, so two in a row enclose an empty one.
 */
#include "link/record_fields.hpp"

#include "link/link_context.hpp"

namespace klink {
namespace {

bool is_field_end(char c) { return c == ' '; }

void step_past_field(std::string_view line, std::size_t& at) {
    while (at < line.size() && !is_field_end(line[at])) ++at;
    if (at < line.size()) ++at;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string read_name(std::string_view line, std::size_t& at) {
    if (at >= line.size()) return {};
    if (is_field_end(line[at])) {
        ++at;
        return {};
    }
    std::size_t begin = at;
    while (at < line.size() && !is_field_end(line[at])) ++at;
    // Only the stored name is cut at name_limit; the cursor has already passed the whole field.
    std::string name(line.substr(begin, std::min(at - begin, name_limit)));
    if (at < line.size()) ++at;
    return name;
}

// From "1A 5" this gives 26 and leaves the cursor on the 5. A missing field gives -1 without
// moving the cursor, and the wider result keeps that distinct from FFFFFFFF. Digits beyond eight
// push the highest ones out.
std::int64_t read_hex(std::string_view line, std::size_t& at) {
    if (at >= line.size() || is_field_end(line[at])) return -1;
    std::uint32_t value = 0;
    for (int digit; at < line.size() && (digit = hex_digit(line[at])) >= 0; ++at)
        value = value * 16 + static_cast<std::uint32_t>(digit);
    step_past_field(line, at);
    return value;
}

}  // namespace klink
