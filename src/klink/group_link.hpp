#pragma once

#include <functional>
#include <string>
#include <vector>

#include "klink/link_context.hpp"

namespace klink {

struct link_context;
struct group_record;

// Exactly two arguments, the first beginning "-group" or "-GROUP".
bool is_group_command(const std::vector<std::string>& args);

// What the driver does for the group run: one group's link (its options,
// phases and end, giving the link's status), and the overlay step after all
// groups.
struct group_steps {
    run_options options;  // the long switches of the run
    std::function<int(link_context&, const group_record&)> link;
    std::function<void(link_context&)> finish_overlays;
};

// Links every group of the group file, then resolves the references between
// them; gives the exit status.
int run_group_links(const std::vector<std::string>& args, const group_steps& steps);

// The settings, names and files of one group's link.
void parse_options(link_context& ctx, const group_record& group);

}  // namespace klink
