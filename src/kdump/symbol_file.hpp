#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kdump/document.hpp"

namespace kdump {

// One line of a symbol file after the processor line.
struct symbol_line {
    std::string name;
    std::uint32_t address = 0;
    char memory = 'p';     // 'p' program, 'd' data, 'b' boot memory
    int boot_page = -1;    // with 'b'
    bool module = false;   // "_m" lines
    bool overlay = false;  // "_f_SWOVLAY_", "_f_HWOVLAY_" and "_OVLAY_REG_" lines
    std::size_t line = 0;
};

struct symbol_file {
    std::string processor;
    std::vector<symbol_line> symbols;
};

// Reads a symbol file's text; a fault names the file (path) and the line.
symbol_file parse_symbols(std::string_view text, const std::string& path);
symbol_file read_symbols(const std::string& path);

section dump_symbols(const symbol_file& symbols, const std::string& path);

// The names a symbol file gives program-memory addresses, by boot page
// (-1 for run time) and address: the first label there, else the module;
// and the first name of each data-memory address.
class address_names {
public:
    address_names() = default;
    explicit address_names(const symbol_file& symbols);
    std::optional<std::string> at(std::uint32_t address, int boot_page) const;
    std::optional<std::string> data_at(std::uint32_t address) const;

private:
    std::map<std::pair<int, std::uint32_t>, std::string> labels_;
    std::map<std::pair<int, std::uint32_t>, std::string> modules_;
    std::map<std::uint32_t, std::string> data_;
};

}  // namespace kdump
