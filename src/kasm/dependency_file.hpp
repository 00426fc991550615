#pragma once

#include <string>
#include <vector>

namespace kasm {

// A path as make reads it in a rule: blanks and "#" escaped with a
// backslash, "$" doubled.
std::string make_escaped(const std::string& path);

// One make rule: the targets, then each prerequisite on a continued line.
std::string make_rule(const std::vector<std::string>& targets, const std::vector<std::string>& prerequisites);

}  // namespace kasm
