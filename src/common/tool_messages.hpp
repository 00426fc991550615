#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/message_table.hpp"

namespace vsx {

// How the companion tools (librarian, PROM files, dump) report a message: a
// note is its text alone, a warning or an error comes after
// "program: warning: " or "program: error: ".
enum class tool_severity { note, warning, error };

// A condition that ends a tool's run: the message and its arguments travel
// to the tool's run(), which reports them, drops every unfinished output and
// gives the exit status.
template <typename Id>
struct tool_fault {
    Id id;
    std::vector<std::string> args;
};

template <typename Id>
[[noreturn]] void throw_fault(Id id, std::initializer_list<std::string_view> args) {
    tool_fault<Id> fault{id, {}};
    for (std::string_view arg : args) fault.args.emplace_back(arg);
    throw fault;
}

// The text with each "%s" replaced by the next argument; a "%s" past the
// last argument is dropped.
std::string fill_placeholders(std::string_view text, const std::vector<std::string>& args);

// Writes the line after the severity's prefix for program, and a line end,
// to out in one piece.
void write_tool_message(std::FILE* out, std::string_view program, tool_severity level, std::string_view line);

}  // namespace vsx
