#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "khex/messages.hpp"

namespace khex {

// A condition that ends the run: the message and its arguments travel to
// run(), which reports them, drops every unfinished output and gives 1.
using fault = vsx::tool_fault<message>;

[[noreturn]] void fail(message id, std::initializer_list<std::string_view> args = {});

// The message's text with each "%s" replaced by the next argument.
std::string message_line(message id, const std::vector<std::string>& args);

// Writes "khex: <severity>: <text>" and a line end to out.
void report(std::FILE* out, message id, const std::vector<std::string>& args = {});

}  // namespace khex
