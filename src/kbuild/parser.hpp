#pragma once

#include <string_view>

namespace kbuild {

struct build_context;

// Reads the whole description, reporting every error and running each
// statement's action as it is recognised; ends with the end record.
void parse_description(std::string_view input, build_context& context);

}  // namespace kbuild
