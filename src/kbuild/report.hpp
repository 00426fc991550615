#pragma once

#include <cstdio>
#include <string_view>

#include "common/format.hpp"
#include "kbuild/messages.hpp"

namespace kbuild {

struct build_context;

// The builder's one reporting function: every message, warning and report
// line goes to standard output through it, the catalogue text as the format.
template <typename... Args>
void report(msg id, Args... args) {
    if constexpr (sizeof...(Args) == 0)
        std::fputs(message_text(id), stdout);
    else
        vsx::print_to(stdout, message_text(id), args...);
}

// A message at the current source line, at its own severity: an error comes
// after the error header with the source path and line and sets the error
// flag, a warning after the warning header. The text's "%s" takes the token
// text.
void report(build_context& context, msg id, std::string_view token_text = {});

}  // namespace kbuild
