#pragma once

#include <cstdio>

#include "common/format.hpp"

namespace launcher {

// The launcher's messages. Each takes the launcher's name first.
enum class message : unsigned {
    no_own_path,
    broken_install,
    cannot_run,
};

// The exact text of a message, line end included.
const char* message_text(message id);

// The launcher's one reporting function: one line on the given stream.
template <typename... Args>
void report(std::FILE* err, message id, Args... args) {
    vsx::print_to(err, message_text(id), args...);
}

}  // namespace launcher
