#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klink {

// One entry of a library file's index: a global name and the byte offset of
// the member that defines it.
struct index_entry {
    std::string name;
    std::int64_t offset = 0;
    long position = 0;  // where the entry starts in the file
};

// Reads the next index entry: a word, two characters, a decimal offset and
// one more character. Nothing at the end of the file or where the entry is
// not of that form (an offset that is no number ends the index).
std::optional<index_entry> read_index_entry(std::FILE* library);

// The whole index, as the search reads it: the entries up to the first
// whose offset is 0 (that one included), or up to one not of the form.
std::vector<index_entry> read_library_index(std::FILE* library);

// The number of the line that holds a byte position of a file.
long line_at(std::FILE* file, long position);

// The names declared global ("$d.g") or as entries ("$d.e") in the text of
// an object file, in text order, each cut to the significant length. The
// text is cut into records at every "$"; control characters are dropped.
std::vector<std::string> declared_globals(std::string_view object_text);

}  // namespace klink
