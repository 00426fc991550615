#include "klink/record_check.hpp"

#include <cstddef>
#include <string>

#include "klink/text_input.hpp"

namespace klink {
namespace {

bool is_hex_digit(char c) { return hex_digit_values[static_cast<unsigned char>(c)] != not_hex_digit; }
bool is_field_end(char c) { return c == ' '; }
char at(std::string_view line, std::size_t i) { return i < line.size() ? line[i] : '\0'; }
// The tags compared are two to four characters: compared in place, with no
// call for each.
bool starts_at(std::string_view line, std::size_t i, std::string_view text) {
    if (i > line.size() || line.size() - i < text.size()) return false;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (line[i + k] != text[k]) return false;
    return true;
}

// A number field at i: digits up to the blank that ends it; i is left after
// that blank.
bool hex_field(std::string_view line, std::size_t& i) {
    std::size_t begin = i;
    while (i < line.size() && is_hex_digit(line[i])) ++i;
    if (i == begin || !is_field_end(at(line, i))) return false;
    ++i;
    return true;
}

void skip_word(std::string_view line, std::size_t& i) {
    while (i < line.size() && !is_field_end(line[i])) ++i;
    if (i < line.size()) ++i;
}

// The ",<letter>" fields after a record's tag, as the readers take them:
// "a" and "b" hold numbers, "n" a name, "r" one letter.
bool flag_fields(std::string_view line, std::size_t& i) {
    while (at(line, i) == ',') {
        ++i;
        char field = at(line, i);
        if (field == ',') continue;
        if (field != '\0') ++i;
        if (field == 'a' || field == 'b') {
            if (!hex_field(line, i)) return false;
        } else if (field == 'n') {
            skip_word(line, i);
        } else if (field == 'r') {
            if (at(line, i) != '\0') ++i;
        }
    }
    return true;
}

bool module_record(std::string_view line) {
    if (starts_at(line, 0, "$m.i")) {
        std::size_t i = 4;
        return flag_fields(line, i);
    }
    if (starts_at(line, 0, "$m.o,l")) {
        std::size_t i = 6;
        return hex_field(line, i);
    }
    return true;
}

bool object_record(std::string_view line) {
    if (starts_at(line, 0, "$m")) return module_record(line);
    if (starts_at(line, 0, "$d.l")) {
        std::size_t i = 4;
        skip_word(line, i);
        while (at(line, i) == ' ') ++i;
        if (!starts_at(line, i, ",o")) return true;
        i += 2;
        return hex_field(line, i);
    }
    if (starts_at(line, 0, "$d.v")) {
        std::size_t i = 4;
        if (!flag_fields(line, i)) return false;
        while (i < line.size()) {
            while (at(line, i) == ' ') ++i;
            if (i >= line.size()) break;
            if (starts_at(line, i, ",s")) {
                i += 2;
                if (!hex_field(line, i)) return false;
                continue;
            }
            skip_word(line, i);
        }
    }
    return true;
}

bool code_record(std::string_view line) {
    if (starts_at(line, 0, "$m")) return module_record(line);
    if (!starts_at(line, 0, "$c")) return true;
    std::size_t i = 2;
    if (!hex_field(line, i)) return false;
    if (!starts_at(line, i, ".u")) return true;
    i += 2;
    skip_word(line, i);
    for (std::string_view item : {",f", ",o", ",s"}) {
        if (!starts_at(line, i, item)) continue;
        i += 2;
        if (!hex_field(line, i)) return false;
    }
    return true;
}

// The ",o" offset and ",s" flag that may follow an item.
bool item_tail(std::string_view line, std::size_t& i) {
    for (;;) {
        if (starts_at(line, i, ",o")) {
            i += 2;
            if (!hex_field(line, i)) return false;
        } else if (starts_at(line, i, ",s")) {
            // The flag of a shifted value or a page; a character string
            // puts the next value right after it.
            i += 2;
            if (at(line, i) == ' ') ++i;
        } else {
            return true;
        }
    }
}

bool init_record(std::string_view line) {
    if (starts_at(line, 0, "$m")) return module_record(line);
    if (!starts_at(line, 0, "$i") && !starts_at(line, 0, "$b")) return true;
    std::size_t i = 2;
    skip_word(line, i);
    if (starts_at(line, i, ",s")) {
        i += 2;
        if (!hex_field(line, i)) return false;
    }
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (c == ',' && i + 1 < line.size()) {
            char item = line[i + 1];
            if (item == 'p' || item == 'l' || item == 'f' || item == 'b') {
                // A reference: a name, then its offset.
                i += 2;
                skip_word(line, i);
                if (!item_tail(line, i)) return false;
                continue;
            }
            ++i;  // any other letter starts a value
        }
        if (!hex_field(line, i) || !item_tail(line, i)) return false;
    }
    return true;
}

}  // namespace

bool is_hex_text(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!is_hex_digit(c)) return false;
    return true;
}

bool record_numbers_are_hex(record_file file, std::string_view line) {
    switch (file) {
    case record_file::object: return object_record(line);
    case record_file::code: return code_record(line);
    case record_file::init: return init_record(line);
    }
    return true;
}

bool text_numbers_are_hex(record_file file, std::string_view text) {
    // One copy of the text with a blank after its end; each line, its line
    // end (or the carriage return before it) made a blank there, is a view
    // of the copy.
    std::string blanked;
    blanked.reserve(text.size() + 1);
    blanked.append(text);
    blanked += ' ';
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop - at >= record_line_limit) return false;
        std::size_t blank = stop;
        if (stop > at && text[stop - 1] == '\r') blank = stop - 1;
        blanked[blank] = ' ';
        if (!record_numbers_are_hex(file, std::string_view(blanked).substr(at, blank - at + 1))) return false;
        at = stop + 1;
    }
    return true;
}

bool is_module_end(std::string_view line) { return starts_at(line, 0, "$m.o"); }

bool is_end_line(std::string_view line) {
    if (!starts_at(line, 0, "$")) return false;
    return is_blank_line(line.substr(1));
}

bool is_blank_line(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

}  // namespace klink
