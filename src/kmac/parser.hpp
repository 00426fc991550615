#pragma once

#include "kmac/context.hpp"

namespace kmac {

// Parses the whole input stack: carries out the macro, constant and include
// statements and writes every other token to the .app in its printed form.
void parse_input(macro_context& context);

}  // namespace kmac
