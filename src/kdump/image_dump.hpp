#pragma once

#include <string>

#include "kdump/document.hpp"
#include "kdump/symbol_file.hpp"
#include "khex/image_file.hpp"

namespace kdump {

// Every block of an image: its memory, type and address range, the checksum
// recomputed and marked good or bad, and each word, disassembled in program
// and boot memory, with the names of the symbol file at their addresses.
section dump_image(const khex::image_file& image, const std::string& path, const address_names& names);

}  // namespace kdump
