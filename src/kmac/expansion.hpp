#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kmac/context.hpp"

namespace kmac {

// Calls nested deeper than this are not expanded: the whole expansion stops.
constexpr int deepest_expansion = 100;

// Writes the replacement text of one call of a macro, framed by its markers,
// with one argument text per parameter.
void expand_macro(macro_context& context, std::size_t macro, const std::vector<std::string>& arguments);

}  // namespace kmac
