#include "klink/record_fields.hpp"

#include "klink/link_context.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

bool is_field_end(char c) { return c == ' '; }

void step_past_field(std::string_view line, std::size_t& at) {
    while (at < line.size() && !is_field_end(line[at])) ++at;
    if (at < line.size()) ++at;
}

}  // namespace

std::string read_name(std::string_view line, std::size_t& at) { return std::string(read_name_view(line, at)); }

std::string_view read_name_view(std::string_view line, std::size_t& at) {
    if (at >= line.size()) return {};
    if (is_field_end(line[at])) {
        ++at;
        return {};
    }
    std::size_t begin = at;
    while (at < line.size() && !is_field_end(line[at])) ++at;
    std::string_view name = line.substr(begin, std::min(at - begin, name_limit));
    if (at < line.size()) ++at;
    return name;
}

std::int64_t read_hex(std::string_view line, std::size_t& at) {
    if (at >= line.size() || is_field_end(line[at])) return -1;
    // As many digits as there are, wrapped to 32 bits.
    std::uint32_t value = 0;
    for (; at < line.size(); ++at) {
        const std::uint8_t digit = hex_digit_values[static_cast<unsigned char>(line[at])];
        if (digit == not_hex_digit) break;
        value = value * 16 + digit;
    }
    step_past_field(line, at);
    return value;
}

}  // namespace klink
