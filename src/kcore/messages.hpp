#pragma once

#include <string>

namespace kcore {

// How a message is printed and what it does to the run.
enum class severity {
    error,    // behind the statement's file and line; the statement is in error
    warning,  // behind the statement's file and line; the run goes on
    fatal,    // the text alone; the caller ends the run
    usage,    // the text alone
    silent,   // nothing printed; the statement is in error
};

// Numbers of kcore's message catalogue.
enum class msg : unsigned {
#define VSX_MESSAGE(name, number, level, text) name = number,
#include "kcore/messages.def"
#undef VSX_MESSAGE
};

// The severity the table gives the message.
severity default_severity(msg id);

// The catalogued text with its line end, as the catalogue hands it out.
std::string message_text(msg id);

}  // namespace kcore
