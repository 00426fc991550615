#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "kmac/app_file.hpp"
#include "kmac/input_stack.hpp"
#include "kmac/origins.hpp"
#include "common/diagnostics_style.hpp"
#include <vector>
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

    // GNU-style messages go to standard error under the file and line the
    // text came from.
    vsx::diagnostics_style style = vsx::diagnostics_style::classic;
    origin_map origins;
    // The files .INCLUDE read, each once, in the order first read.
    std::vector<std::string> included;
    input_stack inputs;
    symbol_tables symbols;

    int expansion_depth = 0;
    std::uint32_t expansion_counter = 0;  // makes local labels unique
};

}  // namespace kmac
