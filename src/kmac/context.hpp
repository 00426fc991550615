#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "kmac/app_file.hpp"
#include "kmac/input_stack.hpp"
#include "kmac/tables.hpp"

namespace kmac {

// Everything one run of kmac owns; the phases take it by reference.
struct macro_context {
    std::FILE* messages = stdout;
    std::string program_name;
    bool case_sensitive = false;
    bool error_flag = false;

    app_file app;
    input_stack inputs;
    symbol_tables symbols;

    int expansion_depth = 0;
    std::uint32_t expansion_counter = 0;  // makes local labels unique
};

}  // namespace kmac
