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

}  // namespace klink
