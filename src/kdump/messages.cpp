#include "kdump/messages.hpp"

#include <stdexcept>

namespace kdump {
namespace {

constexpr message_info catalogue[] = {
#define VSX_MESSAGE(name, number, level, text) {message::name, severity::level, text},
#include "kdump/messages.def"
#undef VSX_MESSAGE
};

}  // namespace

const message_info& message_entry(message id) {
    for (const message_info& entry : catalogue)
        if (entry.id == id) return entry;
    throw std::logic_error("message missing from the catalogue");
}

}  // namespace kdump
