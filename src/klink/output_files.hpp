#pragma once

#include <new>
#include <string>

#include "klink/link_context.hpp"

namespace klink {

// Puts a finished output in place. A file that could not be written whole
// is fatal ("can't write" with the file and the reason); the form that
// gives a result reports it and answers false instead of ending the link.
void commit_output(link_context& ctx, vsx::output_file& file);
[[nodiscard]] bool commit_output(link_context& ctx, vsx::output_file& file, std::nothrow_t);

// The same report for an output that could not even be started.
[[noreturn]] void report_write_failure(link_context& ctx, const vsx::output_error& failed);

// Deletes a file the link wrote, if it is there.
void remove_file(const std::string& name);

// A temporary file open for writing: the new text of a file that it then
// replaces.
struct temp_output {
    std::string name;
    vsx::file_handle file;
};

enum class temp_fault {
    none,
    no_name,     // no temporary file could be made
    not_opened,  // it was made but would not open; it is deleted again
};

temp_fault open_temp_output(temp_output& temp);

// The warning for a temporary file that open_temp_output could not give.
void warn_temp_fault(link_context& ctx, temp_fault fault, const temp_output& temp);

// Copies the temporary file over target; false when that failed.
bool copy_over(const std::string& temp_name, const std::string& target);

// Deletes the temporary file, with a warning when it stays.
void remove_temp_output(link_context& ctx, const std::string& temp_name);

}  // namespace klink
