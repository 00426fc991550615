#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "klink/link_context.hpp"

namespace klink {

// The bucket of a name: the sum of its first four characters, each a signed
// 8-bit code. Outside 0 to 511 the name cannot be entered.
int hash_bucket(std::string_view name);

// Empties the symbol and allocation tables for a new reading of the objects.
void clear_symbol_tables(link_context& ctx);

struct symbol_fields {
    symbol_kind kind;
    memory_space memory = memory_space::none;
    std::int64_t address = -1;
    std::int64_t length = -1;
    std::int64_t offset = 0;
    bool circular = false;
    bool rom = false;
    std::uint8_t pages = 0;
};

// Enters a symbol of the current module; gives its record.
index make_symbol(link_context& ctx, std::string_view name, const symbol_fields& fields);

struct alc_fields {
    alc_type type;
    std::string segment_name{};
    std::int64_t address = -1;
    std::int64_t length = 0;
    memory_space memory = memory_space::program;
    bool circular = false;
    bool rom = false;
    std::uint8_t pages = 0;
    bool is_static = false;
};

// Makes a block and puts it into the abs, circ or free list.
index make_alc(link_context& ctx, const alc_fields& fields);

// The name of the module a symbol belongs to ("" when none).
const std::string& module_name_of(const link_context& ctx, index symbol);

}  // namespace klink
