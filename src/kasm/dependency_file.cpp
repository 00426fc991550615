/*
 * Formats make rules as text, passing each path through make_escaped before joining, so blanks
 * left bare are separators.
 */
#include "kasm/dependency_file.hpp"

namespace kasm {

std::string make_escaped(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '\t' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

std::string make_rule(const std::vector<std::string>& targets, const std::vector<std::string>& prerequisites) {
    std::string rule;
    for (std::size_t i = 0; i < targets.size(); ++i) rule += (i ? " " : "") + make_escaped(targets[i]);
    rule += ':';
    // Without prerequisites the rule is just the targets and a colon, as in "a.o:".
    for (const std::string& prerequisite : prerequisites) rule += " \\\n  " + make_escaped(prerequisite);
    rule += '\n';
    return rule;
}

}  // namespace kasm
