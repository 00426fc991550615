#include "link/group_link.hpp"

#include "link/link_context.hpp"

namespace klink {

bool is_group_command(const std::vector<std::string>& args) {
    // The size is tested first, so args[1] exists when it is compared. Six characters are
    // compared, so longer words such as "-groups" pass too.
    return args.size() == 3 && (args[1].compare(0, 6, "-group") == 0 || args[1].compare(0, 6, "-GROUP") == 0);
}

// Group files come with the group-link work; until then a group command
// fails rather than report a link it did not make.
int run_group_links(const std::vector<std::string>&) { return -1; }

void add_group_globals(link_context&) {}

}  // namespace klink
