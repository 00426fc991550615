#include "kbuild/messages.hpp"

#include <string>

#include "kbuild/build_context.hpp"

namespace kbuild {
namespace {

struct entry {
    message id;
    const char* text;
};

// The builder's message catalogue.
constexpr entry catalogue[] = {
    {message::no_memory, " Problem mallocing enough memory \n"},
    {message::usage, " Usage: %s [-c] filename \n"},
    {message::usage_case, " -c     make builder case sensitive \n"},
    {message::warning_header, " Warning: \"%s\", line %d \n"},
    {message::boot_address_ignored, " Warning: Absolute address specifyed for Boot page will be ignored. \n"},
    {message::boot_page_address, " Segment address will be boot page * 2K \n"},
    {message::error_header, " Error: \"%s\", line %d \n"},
    {message::expecting_system, " expecting 'SYSTEM' at symbol %s \n"},
    {message::redeclare, " trying to redeclare symbol %s \n"},
    {message::expecting_identifier, " expecting an identifier at symbol %s \n"},
    {message::expecting_dot, " expecting '.' at symbol %s \n"},
    {message::expecting_directive, " expecting directive at symbol %s \n"},
    {message::expecting_slash, " expecting '/' at symbol %s \n"},
    {message::expecting_abs, " expecting 'ABS' at symbol %s \n"},
    {message::no_area, " you must specify memory segment area \n"},
    {message::no_address, " you must specify memory segment address \n"},
    {message::no_type, " you must specify memory segment type \n"},
    {message::dm_code, " DM segment can have DATA attribute only \n"},
    {message::dm_range, " DM segment cannot exceed physical address h#3fff \n"},
    {message::expecting_modifier, " expecting segment modifier at symbol %s \n"},
    {message::expecting_bracket, " expecting ']' at symbol %s \n"},
    {message::expecting_equals, " expecting '=' at symbol %s \n"},
    {message::expecting_semicolon, " expecting ';' at symbol %s \n"},
    {message::boot_size, " BOOT page exceeds max boot page size \n"},
    {message::boot_boundary, " BOOT page must be on a 2K word boundary \n"},
    {message::port_in_boot, " ports are not allowed in boot memory \n"},
    {message::second_space, " only one memory space qualifier allowed per segment \n"},
    {message::second_type, " only one memory type qualifier allowed per segment \n"},
    {message::over_lap, " FATAL ERROR: over lap occurred \n"},
    {message::page_size_exceeded, " Error: Memory segment exceeds page size \n"},
    {message::boundary_error, " FATAL ERROR: boundary error occurred \n"},
    {message::invalid_memory, " FATAL ERROR: used invalid memory on VSX5635 part \n"},
    {message::impossible_pm, " FATAL ERROR:impossible PM configuration \n"},
    {message::no_pm_found, " NOTICE:?no PM found "},
    {message::no_code_pmda_msb, " NOTICE:no code space in PM and PMDA pin MUST be used as MSB in PM address \n"},
    {message::pmda_msb, " NOTICE:PMDA pin MUST be used as MSB in PM address \n"},
    {message::no_code_space, " NOTICE:no code space in PM \n"},
    {message::pmda_inverted, " NOTICE:PMDA pin must be used as INVERTED MSB in PM address \n"},
    {message::missing_endsys_semicolon, " Warning: Missing semicolon after ENDSYS directive \n"},
    {message::dm_range_wide, " DM segment cannot exceed physical address h#3fffff \n"},
    {message::pmda_not_msb, " NOTICE:PMDA pin MUST NOT be used as MSB in PM address \n"},
    {message::internal_fixed, " Error: Internal memory fixed on this part \n"},

    {message::cannot_open_source, "FATAL ERROR: unable to open %s for reading\n"},
    {message::cannot_create_architecture, "FATAL ERROR: unable to open %s for writing\n"},
    {message::cannot_write_architecture, "FATAL ERROR: unable to write %s\n"},
    {message::divide_by_zero, "Divide by zero in expression\n"},
    {message::boot_memory, "boot memory\n"},
    {message::invalid_boot, "Invalid memory type 'BOOT'\n"},
    {message::boot_out_of_range, "boot memory segment out of range of address space\n"},
    {message::program_memory, "program memory\n"},
    {message::pm_5635_internal, "Internal Program Memory from 0x400 to 0x7FF is not valid in VSX5635 parts\n"},
    {message::pm_5635_range, "Program Memory out of range of 5635 address space (0 - 0x3bff)\n"},
    {message::pm_out_of_range, "program memory segment out of range of address space\n"},
    {message::pm_out_of_range_5630, "program memory segment out of range of address space for VSX5630\n"},
    {message::data_memory, "data memory\n"},
    {message::dm_5635_invalid, "Data Memory from 0x3a00 to 0x3bff is not valid in VSX5635 parts\n"},
    {message::dm_5601_invalid, "Data Memory from 0x3800 to 0x3bff is not valid in VSX5601 parts\n"},
    {message::dm_5611_last, "Data Memory last address is 0x3fdf on VSX5611 parts\n"},
    {message::dm_out_of_range, "Data memory segment out of range of address space \n"},
    {message::dm_out_of_range_wide, "Data memory segment out of range of address space\n"},
    {message::pm_page_length, "program memory page %d has length %ld ; page size is %ld \n"},
    {message::dm_page_length, "data memory page %d has length %ld ; page size is %ld \n"},
    // A report line: start, end, length, then type, content label, name and
    // the line's ending.
    {message::entry_narrow, "%04lx-%04lx [%04lx] %s%s%s%s"},
    {message::entry_wide, "%06lx-%06lx [%06lx] %s%s%s%s"},
};

}  // namespace

const char* message_text(message id) {
    for (const entry& e : catalogue)
        if (e.id == id) return e.text;
    return "";
}

void report_error(build_context& context, message id, std::string_view token_text) {
    report(message::error_header, context.source_path.c_str(), context.shown_line());
    std::string text(token_text);
    report(id, text.c_str());
    context.error = true;
}

void report_warning_header(const build_context& context) {
    report(message::warning_header, context.source_path.c_str(), context.shown_line());
}

}  // namespace kbuild
