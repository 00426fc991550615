#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace klink {

struct link_context;

// What a group's image line says about a reference left to the other
// groups: a code word (five fields) or a data word (four).
struct image_annotation {
    std::uint32_t word = 0;
    std::string name;
    bool code = true;
    long long field_position = 0;  // code words
    long long offset = 0;          // code words
    long long length_flag = 0;
    long long memory_flag = 0;  // data words: 1 data memory, else program memory
};

// The annotation of an image line, or nothing for a plain line.
std::optional<image_annotation> read_annotation(std::string_view line);

// The finished word for a global at address with length, and its line.
struct finished_word_line {
    std::uint32_t value;
    std::string text;
};
finished_word_line finished_word(const image_annotation& annotation, std::int64_t address, std::int64_t length);

// Rewrites a group's image with every reference to another group's global
// finished and the checksums of their blocks brought up to date; a name no
// group defines is reported and sets link_error.
void post_process_image(link_context& ctx, const std::string& image_name);

}  // namespace klink
