#pragma once

#include <string>

#include "kdump/document.hpp"
#include "klib/library_file.hpp"

namespace kdump {

// A library: its index, then each member's three files decoded. Lines in a
// member count from the start of that member's file, which a fault names
// as library[MEMBER.obj].
section dump_library(const klib::library& lib, const std::string& path);

}  // namespace kdump
