#pragma once

#include <string>
#include <vector>

namespace klink {

struct link_context;

// The end of every link: closes and removes what the link leaves behind,
// writes the map, and gives the exit status (2 with link errors, else 0).
int end_link(link_context& ctx);

// The rule of the image for make: the image, then every file the link read
// (objects, architecture, libraries, buffer files, input executables and
// their symbol files), with blanks escaped as make wants them.
void write_dependency_file(link_context& ctx);
std::string make_escaped(const std::string& name);

// The image, symbol file, file list and overlay outputs of the link: what a
// failed link removes (nothing when an output is one of the inputs).
std::vector<std::string> failed_link_outputs(const link_context& ctx);
void remove_link_outputs(link_context& ctx);

}  // namespace klink
