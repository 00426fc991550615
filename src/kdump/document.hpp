#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace kdump {

// What kdump prints, built once and written either as text or as JSON, so
// that both hold the same content.
using field_value = std::variant<std::string, std::int64_t, bool>;

struct field {
    std::string key;
    field_value value;
};

// One decoded record or word: its kind, its fields, and the line a reader
// sees in the text dump.
struct entry {
    std::string kind;
    std::vector<field> fields;
    std::string text;
};

// A file, a library member or an image block: a heading, its own fields,
// its entries and nested sections.
struct section {
    std::string kind;
    std::string title;
    std::vector<field> fields;
    std::vector<entry> entries;
    std::vector<section> sections;
};

// The text dump: each section's title, then its entries indented, nested
// sections indented further.
std::string text_dump(const section& s, int depth = 0);

// The same as one JSON object: "kind", the fields, "entries" and "sections"
// when there are any.
std::string json_dump(const section& s);

// "1 word", "2 words".
std::string count_of(std::int64_t count, const char* what);

// Upper-case hexadecimal of a fixed width.
std::string hex(std::uint64_t value, int digits);

}  // namespace kdump
