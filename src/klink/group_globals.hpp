#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace klink {

struct link_context;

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

// Enters the globals of a finished group for the links after it.
void add_group_globals(link_context& ctx);

// The address and length of a global of any group linked so far.
std::optional<cross_group_table::entry> find_group_global(const link_context& ctx, std::string_view name);

}  // namespace klink
