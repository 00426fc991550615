/*
 * Turns the text of an architecture file into ctx.segments and the settings in ctx.arch().
 * load_architecture takes the system name from the first line, then uses the second or third
 * character of the later lines to choose between the memory-map settings, read_processor_line and
 * read_segment_line. The processor line has to come before the segment lines, because p_variant
 * and m_variant change how those are read. Within a line one index moves forward from field to
 * field.
 */
#include <cctype>
#include <cstdio>
#include <string>

#include "klink/architecture.hpp"
#include "klink/link_context.hpp"
#include "klink/report.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

// Architecture lines are read in pieces of at most this many characters;
// a longer line reads as several lines.
constexpr std::size_t piece_length = 999;

// Reading past the end gives 0, which is_blank_or_end accepts as an end, so short lines need no
// length checks.
char at(std::string_view line, std::size_t i) { return i < line.size() ? line[i] : '\0'; }
bool is_blank_or_end(char c) { return static_cast<unsigned char>(c) <= 32; }

// A hexadecimal field up to the next blank; unreadable digits read as 0.
std::int64_t hex_field(std::string_view line, std::size_t& i) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t begin = i;
    while (i < line.size() && !is_blank_or_end(line[i])) ++i;
    return static_cast<std::int64_t>(read_hex(line.substr(begin, i - begin)));
}

std::string upper_letters(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

void read_processor_line(link_context& ctx, std::string_view line) {
    architecture_settings& a = ctx.arch();
    std::size_t i = 4;  // after "$VSX"
    int model = 0;
    std::size_t digits = 0;
    while (digits < 4 && std::isdigit(static_cast<unsigned char>(at(line, i)))) {
        model = model * 10 + (line[i] - '0');
        ++i;
        ++digits;
    }
    // "$VSX5601P" gives 5601 and has its variant letter in column 8; a line without digits counts
    // as 5631.
    a.model = digits == 0 ? 5631 : model;
    char variant = at(line, 8);
    if (variant == 'P') a.p_variant = true;
    // Only the two processors whose segment lines carry a placement letter.
    if (line.substr(0, 10) == "$VSX5631MV" || line.substr(0, 10) == "$VSX5601MV") a.m_variant = true;
}

// One segment line: "$start end letters name ...".
segment read_segment_line(link_context& ctx, std::string_view line) {
    architecture_settings& a = ctx.arch();
    segment seg;
    std::size_t i = 1;
    std::int64_t start = hex_field(line, i);
    std::int64_t end = hex_field(line, i);
    while (i < line.size() && line[i] == ' ') ++i;
    seg.start = start;
    // Both ends belong to the segment: 0000 to 3FFF gives a length of 0x4000.
    seg.length = end - start + 1;
    if (start > 0x3FFF) a.banked = true;
    if (a.p_variant && end > a.data_memory_top) a.data_memory_top = end;

    // The letters run up to the first blank; a missing one takes its default.
    auto letter = [&]() -> char {
        // The blank is not consumed, so after one missing letter the later ones are missing too
        // and take their defaults.
        if (is_blank_or_end(at(line, i))) return '\0';
        return line[i++];
    };
    char space = letter();
    if (space == 'p') {
        seg.memory = memory_space::program;
    } else if (space == 'b') {
        seg.memory = memory_space::boot;
        a.booting = true;
        a.mmap_seen = true;
        // Keeps the largest need of the boot segments: a start of 0x800 asks for 0x800 * 4 +
        // 0x2000 = 0x4000.
        if (start * 4 + 0x2000 > a.boot_memory_size) a.boot_memory_size = start * 4 + 0x2000;
    } else {
        seg.memory = memory_space::data;
    }
    seg.rom = letter() == 'o';
    switch (letter()) {
    case 'm': seg.code = true; break;
    case 'd': seg.data = true; break;
    case 'x': seg.code = seg.data = true; break;
    case 'p': seg.port = true; break;
    default: break;
    }
    // Without m_variant no fourth letter is read, since that character may already belong to the
    // name.
    if (a.m_variant && !seg.port) seg.internal = letter() == 'i';

    // One blank at most is passed, so the name may also follow the letters directly.
    if (at(line, i) == ' ') ++i;
    std::size_t begin = i;
    while (i < line.size() && !is_blank_or_end(line[i])) ++i;
    std::string_view name = line.substr(begin, std::min(i - begin, name_limit));
    seg.name = name.empty() ? std::string(" ") : std::string(name);

    if (seg.port) {
        std::string upper = upper_letters(seg.name);
        if (upper == "DMPGREG") a.dm_page_register = seg.start;
        if (upper == "PMPGREG") a.pm_page_register = seg.start;
    }
    return seg;
}

}  // namespace

void load_architecture(link_context& ctx) {
    architecture_settings& a = ctx.arch();
    vsx::file_handle file(std::fopen(ctx.names.architecture.c_str(), "rb"));
    if (!file) report(ctx, msg::cannot_open_architecture, {ctx.names.architecture});
    ctx.note_input(ctx.names.architecture);
    ctx.segments.clear();
    a.booting = false;

    std::string line;
    if (!read_piece(file.get(), piece_length, line)) return;
    std::size_t end = 1;
    while (end < line.size() && !is_blank_or_end(line[end])) ++end;
    a.system_name = line.substr(1, std::min(end > 1 ? end - 1 : 0, name_limit));

    while (read_piece(file.get(), piece_length, line)) {
        // A line with nothing after its first character ends the list; what follows it is not
        // read.
        if (static_cast<unsigned char>(at(line, 1)) < 32) break;
        if (at(line, 2) == 'M') {
            a.mmap_seen = true;
            // "$MMAP0" has its digit in column 5 and turns booting on; another digit turns it off,
            // even after a boot segment has set it.
            a.booting = at(line, 5) == '0';
        } else if (at(line, 1) == 'V') {
            read_processor_line(ctx, line);
        } else {
            ctx.segments.push_back(read_segment_line(ctx, line));
        }
    }
}

// The match is exact, case included. The pointer leads into ctx.segments and holds only until that
// vector changes.
const segment* find_segment(const link_context& ctx, std::string_view name) {
    for (const segment& seg : ctx.segments)
        if (seg.name == name) return &seg;
    return nullptr;
}

}  // namespace klink
