#include "klink/image_stream.hpp"

#include <cstdio>
#include <string>

#include "common/format.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

std::uint32_t width_mask(int digits) { return digits >= 8 ? 0xFFFFFFFFu : (std::uint32_t{1} << (4 * digits)) - 1; }

constexpr std::size_t pending_limit = 64 * 1024;

void emit(image_stream& image, std::string_view text) {
    image.pending += text;
    if (image.pending.size() >= pending_limit) flush_image(image);
}

}  // namespace

void flush_image(image_stream& image) {
    if (image.file && !image.pending.empty()) std::fwrite(image.pending.data(), 1, image.pending.size(), image.file);
    image.pending.clear();
}

void write_start_mark(image_stream& image) { emit(image, {"\x1B\x1Bi\n", 4}); }

void write_end_mark(image_stream& image) { emit(image, {"\x1B\x1Bo\n", 4}); }

void open_block(image_stream& image, char memory, char type, std::int64_t start, int digits) {
    auto address = static_cast<std::uint32_t>(start);
    // A start below 0 only comes from a symbol without an address; keep it
    // to the width of the line.
    if (start < 0) address &= width_mask(digits);
    // "@%c%c\n%0*X\n", written at once.
    std::string& line = image.line;
    line.assign({'@', memory, type, '\n'});
    append_hex(line, address, digits);
    line += '\n';
    emit(image, line);
    image.block_open = true;
    image.block_start = address;
    image.block_sum = 0;
}

void write_word(image_stream& image, std::uint32_t word, int digits, std::string_view annotation) {
    if (!image.block_open) return;
    word &= width_mask(digits);
    // "%0*X", the annotation after a blank, the line end: the room for the
    // whole line is made at the end of the pending lines at once and
    // filled in place, the digits two at a time from the right.
    const auto width = static_cast<std::size_t>(digits > 0 ? digits : 1);
    const std::size_t length = width + (annotation.empty() ? 0 : 1 + annotation.size()) + 1;
    std::string& out = image.pending;
    const std::size_t at = out.size();
    out.resize(at + length, '0');
    char* const line = out.data() + at;
    const std::size_t shown = width < 8 ? width : 8;  // any digits before these stay '0'
    put_hex_digits(line + width - shown, word, shown);
    std::size_t end = width;
    if (!annotation.empty()) {
        line[end++] = ' ';
        annotation.copy(line + end, annotation.size());
        end += annotation.size();
    }
    line[end] = '\n';
    if (out.size() >= pending_limit) flush_image(image);
    image.block_sum += word;
}

void write_word_text(image_stream& image, std::string_view text, std::uint32_t value) {
    if (!image.block_open) return;
    emit(image, text);
    emit(image, "\n");
    image.block_sum += value;
}

void close_block(image_stream& image) {
    if (!image.block_open) return;
    std::string& line = image.line;
    line.assign("#123");
    append_hex(line, image.block_start + image.block_sum, 8);
    line += '\n';
    emit(image, line);
    image.image_sum += image.block_sum;
    image.block_sum = 0;
    image.block_start = 0;
    image.block_open = false;
}

int address_digits(const link_context& ctx) { return ctx.arch().p_variant ? 6 : 4; }

void route_stream(const link_context& ctx, image_pass& pass, index allocation) {
    bool to_overlay = allocation != none && allocation < ctx.tables.allocations.size() &&
                      ctx.tables.allocations[allocation].overlay != 0 && pass.overlay && pass.overlay->file;
    pass.current = to_overlay ? pass.overlay : &pass.main;
}

}  // namespace klink
