#pragma once

#include "common/tool_messages.hpp"

namespace kdump {

using severity = vsx::tool_severity;

// The dump tool's messages, numbered as in messages.def.
enum class message : unsigned {
#define VSX_MESSAGE(name, number, level, text) name = number,
#include "kdump/messages.def"
#undef VSX_MESSAGE
};

using message_info = vsx::message_row<message, severity>;

// The catalogue entry of a message.
const message_info& message_entry(message id);

}  // namespace kdump
