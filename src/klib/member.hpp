#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace klib {

// One library member: a module's object, initialisation and code files,
// in the order klink copies them out of a library.
struct member {
    std::string name;  // the module name of the object file's header
    std::array<std::string, 3> parts;
    std::vector<std::string> globals;  // "$d.g" and "$d.e" names, in file order
};

inline constexpr std::array<const char*, 3> part_extensions{".obj", ".int", ".cde"};

// How klink reads each part out of a library: lines of the object and
// initialisation files in pieces of at most 2047 characters, the code file
// and the line after the initialisation file's end record in pieces of 49.
struct piece_limits {
    std::size_t lines;
    std::size_t last_line;
};
inline constexpr std::array<piece_limits, 3> part_limits{{{2047, 2047}, {2047, 49}, {49, 49}}};

// How klink copies a part that starts at text: pieces up to and including
// the first one that begins "$m.o,l", then one more piece. The length it
// takes, and whether it met the end record.
struct copied_part {
    std::size_t length = 0;
    bool ended = false;
};
copied_part copy_length(std::string_view text, piece_limits limits);

// The module name of a header line ("$m.i,d" and its fields, ",r" and the
// RAM or ROM letter, the name); empty when there is none.
std::string header_module_name(std::string_view first_line);

// The global and entry names of an object file's text, in order.
std::vector<std::string> declared_globals(std::string_view object_text);

// Reads a module's three files from base + extension and checks that each
// is a complete assembled file that klink copies out of a library exactly
// as it is; a fault names the file and the line.
member read_module(const std::string& base);

// The member's name as the base of the files -x writes.
std::string file_base(const member& m);

}  // namespace klib
