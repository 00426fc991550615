#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "kmac/app_file.hpp"
#include "kmac/input_stack.hpp"
#include "kmac/messages.hpp"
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

    // The one reporting function: the message's prefix, then its catalogued
    // text filled with the arguments; errors set the error flag.
    void report(message_id id, ...);
};

}  // namespace kmac
