#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "khex/image_file.hpp"

namespace khex {

// Which words of an image go into the PROM file.
struct selection {
    char memory = 'P';            // 'P' or 'D'; 'B' with a boot page
    std::optional<int> boot_page;  // 0 to 7
};

// The PROM contents: runs of consecutive bytes by their start byte address.
// A word is stored most significant byte first at word address times its
// width (3 bytes for program and boot memory, 2 for data memory); a boot
// page's words are addressed from the start of the page.
struct prom_image {
    std::map<std::uint32_t, std::vector<std::uint8_t>> runs;
};

// The words of the selected blocks as bytes. A fault names the block when
// its checksum is wrong, when it overlaps another or when it leaves its
// boot page; path names the image in it.
prom_image select_words(const image_file& image, const selection& chosen, const std::string& path);

// The name of the selection in messages: "program memory", "boot page 3"...
std::string selection_name(const selection& chosen);

}  // namespace khex
