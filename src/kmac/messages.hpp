#pragma once

namespace kmac {

// How a message line starts and whether it fails the run.
enum class severity {
    syntax_error,  // "program: "file", line N: " and the text; fails the run
    error,         // ""file", line N: " and the text; fails the run
    fatal,         // the text alone; the caller ends the run
    warning,       // the text alone; the run goes on
    usage,         // the text alone
};

// Numbers of kmac's message catalogue.
enum class msg : unsigned {
#define VSX_MESSAGE(name, number, kind, text) name = number,
#include "kmac/messages.def"
#undef VSX_MESSAGE
};

// The severity the table gives the message.
severity default_severity(msg id);

// The catalogued text with its line end: a printf format whose placeholders
// the reporting function fills.
const char* message_text(msg id);

}  // namespace kmac
