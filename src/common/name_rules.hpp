#pragma once

#include <string>
#include <string_view>

namespace vsx {

// File names split at either "/" or "\"; the extension is the part after the
// last "." that follows the last separator.

// Position just after the last "/" or "\" (0 when there is none).
std::size_t file_part_start(std::string_view name);

// True when the file part of name holds a ".".
bool has_extension(std::string_view name);

// name without its extension (cut at the last "." after the last separator).
std::string strip_extension(std::string_view name);

// name with extension (given with its dot, ".dsp") appended when name has no extension.
std::string default_extension(std::string_view name, std::string_view extension);

// name without one of the extensions the linker derives its names from
// (".ach", ".obj", ".int", ".cde", ".exe", ".sym", ".map" in lower or upper
// case, and ".fsl"); any other name is returned unchanged.
std::string strip_known_extension(std::string_view name);

}  // namespace vsx
