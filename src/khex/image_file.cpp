#include "khex/image_file.hpp"

#include "common/text_input.hpp"
#include "khex/report.hpp"

namespace khex {
namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool all_hex(std::string_view text) {
    for (char c : text)
        if (!is_hex_digit(c)) return false;
    return !text.empty();
}

std::uint32_t hex_value(std::string_view text) {
    std::uint32_t value = 0;
    for (char c : text) {
        unsigned digit = c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
        value = value << 4 | digit;
    }
    return value;
}

// Text shown in a message: at most 40 characters, control characters as "?".
std::string shown(std::string_view line) { return vsx::printable_text(line.substr(0, 40)); }

}  // namespace

std::uint32_t image_block::computed_checksum() const {
    std::uint32_t sum = address;
    for (const image_word& w : words) sum += w.value;
    return sum;
}

image_file parse_image(std::string_view text, const std::string& path) {
    image_file image;
    vsx::line_reader lines(text);
    std::string_view line;
    if (!lines.next(line) || line != std::string_view("\x1B\x1Bi", 3)) fail(message::no_start_mark, {path});
    auto number = [&] { return std::to_string(lines.number()); };
    while (true) {
        if (!lines.next(line)) fail(message::no_end_mark, {path, number()});
        if (line == std::string_view("\x1B\x1Bo", 3)) break;
        image_block block;
        block.header_line = lines.number();
        std::string header_number = number();
        if (line.size() != 3 || line[0] != '@' || (line[1] != 'P' && line[1] != 'D' && line[1] != 'B') ||
            (line[2] != 'A' && line[2] != 'O') || (line[1] == 'B' && line[2] != 'O'))
            fail(message::bad_block_header, {path, number(), shown(line)});
        block.memory = line[1];
        block.type = line[2];
        if (!lines.next(line)) fail(message::truncated, {path, number(), header_number});
        if ((line.size() != 4 && line.size() != 6) || !all_hex(line))
            fail(message::bad_address, {path, number(), shown(line), "4 or 6"});
        block.address = hex_value(line);
        block.address_digits = static_cast<int>(line.size());
        std::size_t word_digits = block.memory == 'D' ? 4 : 6;
        while (true) {
            if (!lines.next(line)) fail(message::truncated, {path, number(), header_number});
            if (!line.empty() && line[0] == '#') break;
            std::string_view digits = line.substr(0, line.find(' '));
            if (digits.size() != word_digits || !all_hex(digits))
                fail(message::bad_word, {path, number(), shown(line), header_number, std::to_string(word_digits)});
            image_word word{hex_value(digits), {}};
            if (digits.size() < line.size()) word.annotation = std::string(line.substr(digits.size() + 1));
            block.words.push_back(std::move(word));
        }
        if (line.size() != 12 || line.substr(0, 4) != "#123" || !all_hex(line.substr(4)))
            fail(message::bad_checksum_line, {path, number(), shown(line)});
        if (block.words.empty()) fail(message::empty_block, {path, number(), header_number});
        block.stored_checksum = hex_value(line.substr(4));
        block.checksum_line = lines.number();
        image.blocks.push_back(std::move(block));
    }
    if (lines.next(line)) fail(message::after_end_mark, {path, number()});
    return image;
}

image_file read_image(const std::string& path) {
    vsx::file_text file = vsx::read_file_text(path);
    if (!file.failure.empty()) fail(message::cannot_read, {path, file.failure});
    return parse_image(file.text, path);
}

}  // namespace khex
