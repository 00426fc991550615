#include "klib/library_file.hpp"

#include <limits>
#include <set>
#include <tuple>

#include "klib/report.hpp"

namespace klib {
namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads one index entry at `at` the way klink does: a word, two characters,
// a decimal number, one more character. False at the end of the text.
bool read_entry(std::string_view text, std::size_t& at, index_entry& entry, bool& well_formed) {
    well_formed = true;
    while (at < text.size() && is_space(text[at])) ++at;
    if (at >= text.size()) return false;
    entry.name.clear();
    while (at < text.size() && !is_space(text[at])) entry.name += text[at++];
    at += 2;
    while (at < text.size() && is_space(text[at])) ++at;
    if (at >= text.size() || text[at] < '0' || text[at] > '9') {
        well_formed = false;
        return true;
    }
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        unsigned digit = static_cast<unsigned>(text[at] - '0');
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    ++at;
    entry.offset = value;
    return true;
}

std::string header_line(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

}  // namespace

library parse_library(std::string_view text, const std::string& path) {
    library lib;
    std::set<std::uint64_t> offsets;
    std::size_t at = 0;
    index_entry entry;
    bool well_formed = true;
    while (read_entry(text, at, entry, well_formed)) {
        std::string number = std::to_string(lib.index.size() + 1);
        if (!well_formed) fail(message::bad_index_entry, {path, number});
        if (entry.offset >= text.size()) fail(message::offset_past_end, {path, number, std::to_string(entry.offset)});
        lib.index.push_back(entry);
        if (entry.offset == 0) break;
        offsets.insert(entry.offset);
    }
    for (std::uint64_t offset : offsets) {
        member m;
        std::size_t from = static_cast<std::size_t>(offset);
        for (std::size_t i = 0; i < 3; ++i) {
            std::string_view rest = text.substr(from);
            copied_part copied = copy_length(rest, part_limits[i]);
            if (!copied.ended) {
                std::string what = std::string("its ") + (part_extensions[i] + 1) + " file has no \"$m.o,l\" end record";
                fail(message::bad_member, {path, std::to_string(offset), what});
            }
            m.parts[i] = std::string(rest.substr(0, copied.length));
            from += copied.length;
        }
        m.name = header_module_name(header_line(m.parts[0]));
        if (m.name.empty())
            fail(message::bad_member, {path, std::to_string(offset), "no module header naming the module"});
        m.globals = declared_globals(m.parts[0]);
        lib.members.push_back(std::move(m));
    }
    return lib;
}

std::string library_text(const std::vector<member>& members) {
    auto index_for = [&](std::size_t width) {
        std::size_t entries = 0;
        for (const member& m : members)
            for (const std::string& name : m.globals) entries += name.size() + 4 + width;
        std::size_t offset = entries + 8;  // "END T 0\n"
        std::string index;
        for (const member& m : members) {
            std::string digits = std::to_string(offset);
            if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
            for (const std::string& name : m.globals) index += name + " T " + digits + "\n";
            offset += m.parts[0].size() + m.parts[1].size() + m.parts[2].size();
        }
        return std::make_pair(index + "END T 0\n", offset);
    };
    // The index's length depends on the offsets' width, so the width grows
    // until the last offset fits.
    std::size_t width = 6;
    auto [index, end] = index_for(width);
    while (std::to_string(end).size() > width) {
        width = std::to_string(end).size();
        std::tie(index, end) = index_for(width);
    }
    std::string text = index;
    for (const member& m : members)
        for (const std::string& part : m.parts) text += part;
    return text;
}

}  // namespace klib
