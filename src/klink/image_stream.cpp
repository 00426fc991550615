#include "klink/image_stream.hpp"

#include <cstdio>
#include <string>

#include "common/format.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

std::uint32_t width_mask(int digits) { return digits >= 8 ? 0xFFFFFFFFu : (std::uint32_t{1} << (4 * digits)) - 1; }

constexpr std::size_t pending_room = 64 * 1024;

// The pending lines given to the file, and room made for length
// characters: kept out of line, as it is seldom needed.
[[gnu::noinline]] void make_more_room(image_stream& image, std::size_t length) {
    flush_image(image);
    if (image.pending.size() < length) image.pending.resize(length > pending_room ? length : pending_room);
}

// Room for length more characters at the end of the pending lines, the
// lines before given to the file first when there is not: where they go.
inline char* make_room(image_stream& image, std::size_t length) {
    if (image.pending.size() - image.pending_size < length) make_more_room(image, length);
    char* const at = image.pending.data() + image.pending_size;
    image.pending_size += length;
    return at;
}

void emit(image_stream& image, std::string_view text) { text.copy(make_room(image, text.size()), text.size()); }

}  // namespace

void flush_image(image_stream& image) {
    if (image.file && image.pending_size != 0) std::fwrite(image.pending.data(), 1, image.pending_size, image.file);
    image.pending_size = 0;
}

void drop_pending(image_stream& image) { image.pending_size = 0; }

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

namespace {

// A word line of a given width without an annotation, as most are: the
// digits are put with no loop.
template <std::size_t width>
void write_plain_word(image_stream& image, std::uint32_t word) {
    char* const line = make_room(image, width + 1);
    put_hex_digits(line, word, width);
    line[width] = '\n';
    image.block_sum += word;
}

// Any other word line.
[[gnu::noinline]] void write_any_word(image_stream& image, std::uint32_t word, int digits, std::string_view annotation) {
    word &= width_mask(digits);
    // "%0*X", the annotation after a blank, the line end: the room for the
    // whole line is made at the end of the pending lines at once and
    // filled in place, the digits two at a time from the right.
    const auto width = static_cast<std::size_t>(digits > 0 ? digits : 1);
    const std::size_t length = width + (annotation.empty() ? 0 : 1 + annotation.size()) + 1;
    char* const line = make_room(image, length);
    const std::size_t shown = width < 8 ? width : 8;
    for (std::size_t i = 0; i < width - shown; ++i) line[i] = '0';  // the digits before eight
    put_hex_digits(line + width - shown, word, shown);
    std::size_t end = width;
    if (!annotation.empty()) {
        line[end++] = ' ';
        annotation.copy(line + end, annotation.size());
        end += annotation.size();
    }
    line[end] = '\n';
    image.block_sum += word;
}

}  // namespace

void write_word(image_stream& image, std::uint32_t word, int digits, std::string_view annotation) {
    if (!image.block_open) return;
    if (annotation.empty() && digits == 6) return write_plain_word<6>(image, word & 0xFFFFFFu);
    if (annotation.empty() && digits == 4) return write_plain_word<4>(image, word & 0xFFFFu);
    write_any_word(image, word, digits, annotation);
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
