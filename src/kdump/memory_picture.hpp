#pragma once

#include <string>

#include "kdump/architecture_file.hpp"
#include "kdump/symbol_file.hpp"
#include "khex/image_file.hpp"

namespace kdump {

// The picture of an image in its board's memory, as SVG: each memory a
// column of its segments in address order, each block a rectangle at its
// address, coloured by its module and labelled with the module and its
// biggest symbols, the rest of each segment shown as free. The symbol file
// (may be empty) gives the modules and symbols; every rectangle carries its
// memory and range as data attributes for scripts.
std::string memory_picture(const khex::image_file& image, const architecture_file& arch, const symbol_file& symbols,
                           const std::string& image_name);

}  // namespace kdump
