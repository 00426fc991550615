/*
 * Builds the message table from kdump/messages.def, one row of identifier, severity and text each,
 * and finds a message's row.
 */
#include "kdump/messages.hpp"

namespace kdump {
namespace {

constexpr message_info catalogue[] = {
#define VSX_MESSAGE(name, number, level, text) {message::name, severity::level, text},
#include "kdump/messages.def"
#undef VSX_MESSAGE
};

}  // namespace

const message_info& message_entry(message id) { return vsx::message_row_of<message_info>(catalogue, id); }

}  // namespace kdump
