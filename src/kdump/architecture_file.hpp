#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kdump {

// One segment record of an architecture file.
struct architecture_segment {
    std::string name;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    char memory = 'p';  // 'p' program, 'd' data, 'b' boot memory
    bool rom = false;
    char content = 'm'; // 'm' code, 'd' data, 'x' both
    std::size_t line = 0;
};

struct architecture_file {
    std::string system;
    std::string processor;
    std::vector<architecture_segment> segments;  // in file order; ports are left out
};

// Reads an architecture file's text; a fault names the file (path), the line
// and the record.
architecture_file parse_architecture(std::string_view text, const std::string& path);
architecture_file read_architecture(const std::string& path);

}  // namespace kdump
