#pragma once

#include <string>

namespace klink {

// information and warning only print; fatal ends the link. usage marks the
// lines of the -h summary, which are printed bare.
enum class severity { information = 0, warning = 1, fatal = 2, usage = 3 };

// The linker's catalogued messages, named; the value is the catalogue number.
enum class msg : unsigned {
#define VSX_MESSAGE(name, number, level, text) name = number,
#include "klink/messages.def"
#undef VSX_MESSAGE
};

// The severity a message is reported at unless the call names another.
severity default_severity(msg id);

// The catalogued text of a message with its line end; empty for a number
// the catalogue does not hold.
std::string message_text(msg id);

}  // namespace klink
