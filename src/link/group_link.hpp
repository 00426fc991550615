#pragma once

#include <string>
#include <vector>

namespace klink {

struct link_context;

// Exactly two arguments, the first beginning "-group" or "-GROUP".
bool is_group_command(const std::vector<std::string>& args);

// Links every group of the group file; gives the exit status.
int run_group_links(const std::vector<std::string>& args);

// Enters the globals of a finished group for the links after it.
void add_group_globals(link_context& ctx);

}  // namespace klink
