#pragma once

#include "common/tool_messages.hpp"

namespace khex {

using severity = vsx::tool_severity;

// The PROM file writer's messages, numbered as in messages.def.
enum class message : unsigned {
#define VSX_MESSAGE(name, number, level, text) name = number,
#include "khex/messages.def"
#undef VSX_MESSAGE
};

using message_info = vsx::message_row<message, severity>;

// The catalogue entry of a message.
const message_info& message_entry(message id);

}  // namespace khex
