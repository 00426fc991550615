#include "klib/messages.hpp"

namespace klib {
namespace {

constexpr message_info catalogue[] = {
#define VSX_MESSAGE(name, number, level, text) {message::name, severity::level, text},
#include "klib/messages.def"
#undef VSX_MESSAGE
};

}  // namespace

const message_info& message_entry(message id) { return vsx::message_row_of<message_info>(catalogue, id); }

}  // namespace klib
