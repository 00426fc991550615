#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "klib/member.hpp"

namespace klib {

// One entry of a library's index: a global name and its member's offset.
struct index_entry {
    std::string name;
    std::uint64_t offset = 0;
};

struct library {
    std::vector<index_entry> index;  // as written, the closing "END T 0" included
    std::vector<member> members;     // in the order of their offsets
};

// Reads a library's text as klink does: index entries up to the first one
// with offset 0, and a member at every offset the index names. A fault
// names the file (path) and the entry or member that is wrong.
library parse_library(std::string_view text, const std::string& path);

// The text of a library of these members: the index, one "NAME T OFFSET"
// line per global of each member, then "END T 0", then the members' three
// files. Offsets are decimal with at least six digits, more once the
// library outgrows them.
std::string library_text(const std::vector<member>& members);

}  // namespace klib
