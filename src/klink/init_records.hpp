#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "klink/image_stream.hpp"

namespace klink {

// Writes one initialisation record (the line) as a block of its own, for
// the boot page index page.
void write_init_record(link_context& ctx, image_pass& pass, std::string_view line, int page);

// One word of a buffer initialisation file: its line text as written and
// its value; nothing for a line that gives no word.
struct buffer_word {
    std::string text;
    std::uint32_t value;
};
std::optional<buffer_word> convert_buffer_line(std::string line, bool program_memory_variable);

}  // namespace klink
