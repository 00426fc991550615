/*
 * Looks up severity and text of the linker's messages; both come from messages.def, expanded once
 * into a table and once into a switch, so an entry added there reaches both.
 */
#include "klink/messages.hpp"

#include "common/message_catalogue.hpp"

namespace klink {
namespace {

// Every numbered text of the linker, the usage lines included.
constexpr vsx::message_entry catalogue_entries[] = {
#define VSX_MESSAGE(name, number, level, text) {number, text},
#include "klink/messages.def"
#undef VSX_MESSAGE
};

}  // namespace

severity default_severity(msg id) {
    switch (id) {
#define VSX_MESSAGE(name, number, level, text) \
    case msg::name:                            \
        return severity::level;
#include "klink/messages.def"
#undef VSX_MESSAGE
    }
    // Reached only by a value that names no message.
    return severity::warning;
}

std::string message_text(msg id) {
    // Built on the first call and kept.
    static const vsx::message_catalogue catalogue(catalogue_entries);
    return catalogue.message_text(static_cast<unsigned>(id)).value_or(std::string());
}

}  // namespace klink
