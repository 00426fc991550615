#pragma once

namespace kbuild {

// What a message is. An error or a warning reported at a source line comes
// after its header; every other message is its text alone. An unheaded
// warning is reported at a source line without a header of its own (after
// another warning's, or alone); a note continues the warning before it.
enum class severity { error, warning, unheaded_warning, note, map_error, notice, fatal, usage, information };

// The builder's numbered messages, then the fixed texts of its report.
enum class msg : unsigned {
#define VSX_MESSAGE(name, number, kind, text) name = number,
#include "kbuild/messages.def"
#undef VSX_MESSAGE
};

// The severity the table gives the message.
severity default_severity(msg id);

// The exact text of a message, line end included where it has one.
const char* message_text(msg id);

}  // namespace kbuild
