#pragma once

#include <cstdio>
#include <string_view>

#include "common/format.hpp"

namespace kbuild {

struct build_context;

// The builder's numbered messages, then the fixed texts of its report.
enum class message : unsigned {
    no_memory = 1,
    usage = 2,
    usage_case = 3,
    warning_header = 4,
    boot_address_ignored = 5,
    boot_page_address = 6,
    error_header = 7,
    expecting_system = 8,
    redeclare = 9,
    expecting_identifier = 10,
    expecting_dot = 11,
    expecting_directive = 12,
    expecting_slash = 14,
    expecting_abs = 15,
    no_area = 16,
    no_address = 17,
    no_type = 18,
    dm_code = 19,
    dm_range = 20,
    expecting_modifier = 21,
    expecting_bracket = 22,
    expecting_equals = 23,
    expecting_semicolon = 24,
    boot_size = 25,
    boot_boundary = 26,
    port_in_boot = 27,
    second_space = 29,
    second_type = 30,
    over_lap = 31,
    page_size_exceeded = 32,
    boundary_error = 33,
    invalid_memory = 34,
    impossible_pm = 35,
    no_pm_found = 36,
    no_code_pmda_msb = 37,
    pmda_msb = 38,
    no_code_space = 39,
    pmda_inverted = 40,
    missing_endsys_semicolon = 41,
    dm_range_wide = 42,
    pmda_not_msb = 43,
    internal_fixed = 44,

    cannot_open_source = 100,
    cannot_create_architecture,
    cannot_write_architecture,
    divide_by_zero,
    boot_memory,
    invalid_boot,
    boot_out_of_range,
    program_memory,
    pm_5635_internal,
    pm_5635_range,
    pm_out_of_range,
    pm_out_of_range_5630,
    data_memory,
    dm_5635_invalid,
    dm_5601_invalid,
    dm_5611_last,
    dm_out_of_range,
    dm_out_of_range_wide,
    pm_page_length,
    dm_page_length,
    entry_narrow,
    entry_wide,
};

// The exact text of a message, line end included where it has one.
const char* message_text(message id);

// The builder's one reporting function: every message, warning and report
// line goes to standard output through it, the catalogue text as the format.
template <typename... Args>
void report(message id, Args... args) {
    if constexpr (sizeof...(Args) == 0)
        std::fputs(message_text(id), stdout);
    else
        vsx::print_to(stdout, message_text(id), args...);
}

// An error: the header with the source path and line, then the message
// (its "%s" takes the token text), and the error flag is set.
void report_error(build_context& context, message id, std::string_view token_text = {});

// The warning header, for warnings that carry the line.
void report_warning_header(const build_context& context);

}  // namespace kbuild
