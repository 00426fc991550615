#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "kmac/app_file.hpp"
#include "kmac/input_stack.hpp"
#include "kmac/tables.hpp"

namespace kmac {

// An .INCLUDE named the output: reported, and the output is not written.
struct output_refused {};

// Everything one run of kmac owns; the phases take it by reference.
struct macro_context {
    std::FILE* messages = stdout;
    std::string program_name;
    bool case_sensitive = false;
    bool error_flag = false;

    app_file app;
    std::string output_name;  // the .app, which no .INCLUDE may name
    input_stack inputs;
    symbol_tables symbols;

    int expansion_depth = 0;
    std::uint32_t expansion_counter = 0;  // makes local labels unique
};

}  // namespace kmac
