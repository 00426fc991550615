#pragma once

#include <string_view>

namespace klib {

enum class severity { note, warning, error };

// The librarian's messages, numbered as in messages.def.
enum class message : unsigned {
#define VSX_MESSAGE(name, number, level, text) name = number,
#include "klib/messages.def"
#undef VSX_MESSAGE
};

struct message_info {
    message id;
    severity level;
    std::string_view text;
};

// The catalogue entry of a message.
const message_info& message_entry(message id);

}  // namespace klib
