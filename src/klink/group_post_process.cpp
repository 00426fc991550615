#include "klink/group_post_process.hpp"

#include <limits>
#include <vector>

#include "common/format.hpp"
#include "klink/group_globals.hpp"
#include "klink/link_context.hpp"
#include "klink/output_files.hpp"
#include "klink/report.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

constexpr std::size_t image_line_limit = 319;
constexpr std::uint64_t word_mask = 0xFFFFFF;
constexpr std::string_view checksum_mark = "#123";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void skip_spaces(std::string_view text, std::size_t& at) {
    while (at < text.size() && is_space(text[at])) ++at;
}

// A signed decimal number; digits beyond what a number holds saturate.
std::optional<long long> read_decimal(std::string_view text, std::size_t& at) {
    skip_spaces(text, at);
    std::size_t i = at;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::size_t digits_start = i;
    long long value = 0;
    constexpr long long limit = std::numeric_limits<long long>::max() / 10 - 10;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < limit) value = value * 10 + (text[i] - '0');
    if (i == digits_start) return std::nullopt;
    at = i;
    return negative ? -value : value;
}

// value << shift inside a word; a field beyond the word takes nothing.
std::uint64_t shifted(std::int64_t value, long long shift) {
    if (shift < 0 || shift > 63) return 0;
    return static_cast<std::uint64_t>(value) << shift;
}

}  // namespace

std::optional<image_annotation> read_annotation(std::string_view line) {
    // The fields in order: a hexadecimal word, a name, then decimal numbers.
    image_annotation a;
    std::size_t at = 0;
    skip_spaces(line, at);
    std::size_t digits = 0;
    a.word = read_hex(line.substr(at), &digits);
    if (digits == 0) return std::nullopt;
    at += digits;
    skip_spaces(line, at);
    std::size_t name_start = at;
    while (at < line.size() && !is_space(line[at])) ++at;
    if (at == name_start) return std::nullopt;
    a.name = std::string(line.substr(name_start, at - name_start));
    std::vector<long long> numbers;
    while (numbers.size() < 3) {
        std::optional<long long> number = read_decimal(line, at);
        if (!number) break;
        numbers.push_back(*number);
    }
    if (numbers.size() == 3) {
        a.code = true;
        a.field_position = numbers[0];
        a.offset = numbers[1];
        a.length_flag = numbers[2];
        return a;
    }
    if (numbers.size() == 2) {
        a.code = false;
        a.length_flag = numbers[0];
        a.memory_flag = numbers[1];
        return a;
    }
    return std::nullopt;
}

finished_word_line finished_word(const image_annotation& a, std::int64_t address, std::int64_t length) {
    std::uint64_t opcode = a.word;
    if (a.code) {
        std::int64_t v = address + a.offset;
        std::uint64_t word;
        if (((opcode >> 16) & 0xFF) == 0x03)
            word = (opcode & 0xFF000C) | shifted(v & 0xFFF, 4) | shifted(v >> 12, 2);
        else
            word = (opcode & 0xFC000F) | shifted(a.length_flag == 1 ? length : v, a.field_position);
        // The word line holds 24 bits whatever the reference adds.
        auto value = static_cast<std::uint32_t>(word & word_mask);
        return {value, vsx::format_text("%06X\n", static_cast<unsigned>(value))};
    }
    std::int64_t x = a.length_flag == 1 ? length : address;
    if (a.memory_flag == 1) {
        auto value = static_cast<std::uint32_t>((static_cast<std::uint64_t>(x) + a.word) & 0xFFFF);
        return {value, vsx::format_text("%04X\n", static_cast<unsigned>(value))};
    }
    auto value = static_cast<std::uint32_t>((shifted(x, 8) + a.word) & word_mask);
    return {value, vsx::format_text("%06X\n", static_cast<unsigned>(value))};
}

void post_process_image(link_context& ctx, const std::string& image_name) {
    vsx::file_handle image(std::fopen(image_name.c_str(), "r"));
    if (!image) {
        report(ctx, severity::warning, msg::cannot_open_file, {image_name});
        ctx.link_error = true;
        return;
    }
    std::unique_ptr<vsx::output_file> temp_file;
    try {
        temp_file = std::make_unique<vsx::output_file>(image_name);
    } catch (const vsx::output_error&) {
        report(ctx, severity::warning, msg::no_temporary_name);
        ctx.link_error = true;
        return;
    }
    std::FILE* temp = temp_file->stream();

    vsx::print_to(ctx.out, "post processing file %s\n", image_name.c_str());
    std::string piece;
    // What the finished words of the current block add to its checksum.
    std::uint32_t checksum_change = 0;
    while (read_piece(image.get(), image_line_limit, piece)) {
        if (piece.starts_with("@")) checksum_change = 0;
        if (piece.starts_with(checksum_mark) && checksum_change != 0) {
            std::uint32_t checksum = read_hex(std::string_view(piece).substr(checksum_mark.size())) + checksum_change;
            vsx::print_to(temp, "#123%08X\n", static_cast<unsigned>(checksum));
            checksum_change = 0;
            continue;
        }
        std::optional<image_annotation> annotation = read_annotation(piece);
        std::optional<cross_group_table::entry> global;
        if (annotation) {
            global = find_group_global(ctx, annotation->name);
            if (!global) {
                report(ctx, msg::unresolved_reference, {annotation->name});
                ctx.link_error = true;
            }
        }
        if (!global) {
            std::fwrite(piece.data(), 1, piece.size(), temp);
            continue;
        }
        finished_word_line finished = finished_word(*annotation, global->address, global->length);
        checksum_change += finished.value - annotation->word;
        std::fputs(finished.text.c_str(), temp);
    }
    image.reset();
    // The finished image replaces the old one only when all of it was
    // written; a failure has set link_error.
    (void)commit_output(ctx, *temp_file, std::nothrow);
}

}  // namespace klink
