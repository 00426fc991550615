#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace klink {

struct link_context;
struct group_record;

// The globals of every group linked so far, in the order the groups were
// linked; the first record of a name answers for it.
class cross_group_table {
public:
    struct entry {
        std::int64_t address;
        std::int64_t length;
    };
    void add(const std::string& name, std::int64_t address, std::int64_t length);
    std::optional<entry> find(std::string_view name) const;

private:
    std::vector<entry> records_;
    std::unordered_map<std::string, std::size_t> first_by_name_;
};

// Exactly two arguments, the first beginning "-group" or "-GROUP".
bool is_group_command(const std::vector<std::string>& args);

// What the driver does for the group run: one group's link (its options,
// phases and end, giving the link's status), and the overlay step after all
// groups.
struct group_steps {
    std::function<int(link_context&, const group_record&)> link;
    std::function<void(link_context&)> finish_overlays;
};

// Links every group of the group file, then resolves the references between
// them; gives the exit status.
int run_group_links(const std::vector<std::string>& args, const group_steps& steps);

// The settings, names and files of one group's link.
void parse_options(link_context& ctx, const group_record& group);

// Enters the globals of a finished group for the links after it.
void add_group_globals(link_context& ctx);

// The address and length of a global of any group linked so far.
std::optional<cross_group_table::entry> find_group_global(const link_context& ctx, std::string_view name);

}  // namespace klink
