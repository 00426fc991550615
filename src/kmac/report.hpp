#pragma once

#include "kmac/context.hpp"
#include "kmac/messages.hpp"

namespace kmac {

// The one reporting function: the message's prefix for its severity, then
// its catalogued text filled with the arguments; errors set the error flag.
void report(macro_context& context, msg id, ...);

}  // namespace kmac
