#include "klib/member.hpp"

#include <cctype>
#include <utility>

#include "common/text_input.hpp"
#include "klib/report.hpp"

namespace klib {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string_view first_line(std::string_view text) { return text.substr(0, text.find('\n')); }

std::size_t line_number(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

std::string read_file(const std::string& path) {
    vsx::file_text file = vsx::read_file_text(path);
    if (!file.failure.empty()) fail(message::cannot_read, {path, file.failure});
    return std::move(file.text);
}

// Checks one part and gives its module name.
std::string check_part(const std::string& path, std::string_view text, piece_limits limits) {
    if (!starts_with(text, "$m.i")) fail(message::not_a_module, {path});
    std::size_t end_record = std::string_view::npos;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
        if (starts_with(line, "$z")) fail(message::failed_module, {path, std::to_string(line_number(text, at))});
        if (starts_with(line, "$m.o,l") && end_record == std::string_view::npos) end_record = at;
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    copied_part copied = copy_length(text, limits);
    if (!copied.ended) fail(message::no_end_record, {path});
    // The closing line must be whole, line end included, or the next part
    // would run on from it.
    std::size_t closing = text.find('\n', end_record == std::string_view::npos ? 0 : end_record);
    if (closing == std::string_view::npos || closing + 1 >= text.size() || text[copied.length - 1] != '\n')
        fail(message::no_closing_line, {path, std::to_string(line_number(text, end_record))});
    if (copied.length != text.size()) fail(message::text_after_end, {path, std::to_string(line_number(text, copied.length))});
    std::string name = header_module_name(first_line(text));
    if (name.empty()) fail(message::no_module_name, {path});
    return name;
}

}  // namespace

copied_part copy_length(std::string_view text, piece_limits limits) {
    auto piece = [&](std::size_t from, std::size_t max) {
        std::size_t n = 0;
        while (from + n < text.size() && n < max) {
            if (text[from + n++] == '\n') break;
        }
        return n;
    };
    copied_part copied;
    while (std::size_t n = piece(copied.length, limits.lines)) {
        bool end_record = starts_with(text.substr(copied.length, n), "$m.o,l");
        copied.length += n;
        if (end_record) {
            copied.ended = true;
            copied.length += piece(copied.length, limits.last_line);
            break;
        }
    }
    return copied;
}

std::string header_module_name(std::string_view line) {
    if (!starts_with(line, "$m.i,d")) return {};
    std::size_t at = 6;
    while (at + 1 < line.size() && line[at] == ',') {
        char field = line[at + 1];
        if (field == 't') {
            at += 2;
        } else if (field == 'r') {
            std::size_t begin = at + 3;
            if (begin >= line.size()) return {};
            std::size_t end = line.find(' ', begin);
            return std::string(line.substr(begin, end == std::string_view::npos ? end : end - begin));
        } else {
            std::size_t blank = line.find(' ', at);
            if (blank == std::string_view::npos) return {};
            at = blank + 1;
        }
    }
    return {};
}

std::vector<std::string> declared_globals(std::string_view object_text) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < object_text.size()) {
        std::size_t end = object_text.find('\n', at);
        std::string_view line = object_text.substr(at, end == std::string_view::npos ? end : end - at);
        if (starts_with(line, "$d.g") || starts_with(line, "$d.e")) {
            std::size_t i = 4;
            while (i < line.size()) {
                while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
                std::size_t begin = i;
                while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
                if (i > begin) names.emplace_back(line.substr(begin, i - begin));
            }
        }
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return names;
}

member read_module(const std::string& base) {
    member m;
    std::string names[3];
    for (std::size_t i = 0; i < 3; ++i) {
        std::string path = base + part_extensions[i];
        m.parts[i] = read_file(path);
        names[i] = check_part(path, m.parts[i], part_limits[i]);
        if (names[i] != names[0]) fail(message::module_mismatch, {path, names[i], names[0], base + part_extensions[0]});
    }
    m.name = names[0];
    m.globals = declared_globals(m.parts[0]);
    if (m.globals.empty()) fail(message::no_globals, {base + part_extensions[0], m.name});
    return m;
}

std::string file_base(const member& m) {
    std::string base = m.name;
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return base;
}

}  // namespace klib
