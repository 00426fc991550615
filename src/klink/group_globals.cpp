#include "klink/group_globals.hpp"

#include "klink/link_context.hpp"
#include "klink/reference_lookup.hpp"

namespace klink {

void cross_group_table::add(const std::string& name, std::int64_t address, std::int64_t length) {
    first_by_name_.try_emplace(name, records_.size());
    records_.push_back(entry{address, length});
}

std::optional<cross_group_table::entry> cross_group_table::find(std::string_view name) const {
    auto found = first_by_name_.find(std::string(name));
    if (found == first_by_name_.end()) return std::nullopt;
    return records_[found->second];
}

void add_group_globals(link_context& ctx) {
    if (!ctx.group_globals) return;
    for (index entry : ctx.tables.linkable) {
        const symbol_record& record = ctx.tables.symbols[entry];
        ctx.group_globals->add(record.name, address_for_page(ctx, entry, 0, false), record.length);
    }
}

std::optional<cross_group_table::entry> find_group_global(const link_context& ctx, std::string_view name) {
    if (!ctx.group_globals) return std::nullopt;
    return ctx.group_globals->find(name);
}

}  // namespace klink
