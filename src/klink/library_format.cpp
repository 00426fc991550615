/*
 * Reads the text formats the library search depends on: the index at the head of a library, and
 * the global names an object file declares. The index reader repeats the single-entry reader from
 * the start of the file and rewinds afterwards, and a stored entry position can be turned into a
 * line number for messages about damage.
 */
#include "klink/library_format.hpp"

#include <limits>

#include "klink/link_context.hpp"

namespace klink {
namespace {

bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_control(unsigned char c) { return c < 32 || c == 127; }

}  // namespace

std::optional<index_entry> read_index_entry(std::FILE* library) {
    int c = std::fgetc(library);
    while (c != EOF && is_space(c)) c = std::fgetc(library);
    if (c == EOF) return std::nullopt;
    index_entry entry;
    // One character of the name has been read already, so the entry starts one byte back.
    entry.position = std::ftell(library) - 1;
    while (c != EOF && !is_space(c)) {
        entry.name += static_cast<char>(c);
        c = std::fgetc(library);
    }
    // The character that ended the name is the first of the two; the second follows.
    if (c == EOF || std::fgetc(library) == EOF) return std::nullopt;

    c = std::fgetc(library);
    while (c != EOF && is_space(c)) c = std::fgetc(library);
    bool negative = c == '-';
    if (c == '-' || c == '+') c = std::fgetc(library);
    if (c < '0' || c > '9') return std::nullopt;
    // An offset too large to hold lies past the end of any library.
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; c >= '0' && c <= '9'; c = std::fgetc(library)) {
        int digit = c - '0';
        // The test comes before the multiplication, so the value never overflows; once at the
        // largest value it stays there while the remaining digits are consumed.
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    // c is the one character after the number (or the end of the file).
    entry.offset = negative ? -value : value;
    if (entry.name.size() > name_limit) entry.name.resize(name_limit);
    return entry;
}

std::vector<index_entry> read_library_index(std::FILE* library) {
    std::vector<index_entry> entries;
    std::rewind(library);
    while (std::optional<index_entry> entry = read_index_entry(library)) {
        entries.push_back(std::move(*entry));
        if (entries.back().offset == 0) break;
    }
    std::rewind(library);
    return entries;
}

long line_at(std::FILE* file, long position) {
    long here = std::ftell(file);
    std::rewind(file);
    long line = 1;
    for (long i = 0; i < position; ++i) {
        int c = std::fgetc(file);
        if (c == EOF) break;
        if (c == '\n') ++line;
    }
    // The caller's reading position is put back, so a line can be looked up in the middle of
    // reading.
    if (here >= 0) std::fseek(file, here, SEEK_SET);
    return line;
}

std::vector<std::string> declared_globals(std::string_view object_text) {
    std::vector<std::string> names;
    std::size_t at = object_text.find('$');
    while (at != std::string_view::npos) {
        std::size_t next = object_text.find('$', at + 1);
        std::string record;
        for (char c : object_text.substr(at + 1, next == std::string_view::npos ? next : next - at - 1))
            if (!is_control(static_cast<unsigned char>(c))) record += c;
        // Moved on before the filter, since a skipped record would otherwise be looked at again
        // without end.
        at = next;
        if (record.compare(0, 3, "d.e") != 0 && record.compare(0, 3, "d.g") != 0) continue;
        // Names start after the three characters of the record kind: "$d.g foo bar" gives foo and
        // bar.
        std::size_t i = 3;
        while (i < record.size()) {
            while (i < record.size() && record[i] == ' ') ++i;
            std::size_t begin = i;
            while (i < record.size() && record[i] != ' ') ++i;
            if (i > begin) names.push_back(record.substr(begin, std::min(i - begin, name_limit)));
        }
    }
    return names;
}

}  // namespace klink
