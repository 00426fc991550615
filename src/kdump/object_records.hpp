#pragma once

#include <string>
#include <string_view>

#include "kdump/document.hpp"

namespace kdump {

enum class object_part { object, code, initialisation };

// Which of the three files a text is: by the extension of its name, else
// by its first record after the header.
object_part guess_part(std::string_view text, const std::string& path);

// Every record of one of a module's three files, decoded: the header, the
// file's own records, the end record. Code words are disassembled at their
// module addresses. A fault names the file (path) and the line.
section decode_object_part(std::string_view text, const std::string& path, object_part part);

}  // namespace kdump
