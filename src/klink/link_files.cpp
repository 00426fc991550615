/*
 * Small phases of the link that delete, create or reset something held in the link context; only
 * the map depends on a setting.
 */
#include "klink/link_files.hpp"

#include "klink/library_files.hpp"
#include "klink/link_context.hpp"
#include "klink/output_files.hpp"
#include "klink/report.hpp"

namespace klink {

void remove_old_symbol_file(link_context& ctx) { remove_file(ctx.names.symbol); }

void create_map(link_context& ctx) {
    if (!ctx.settings.map) return;
    try {
        ctx.map_file = std::make_unique<vsx::output_file>(ctx.names.map);
    } catch (const vsx::output_error&) {
        // The assignment is skipped when the constructor throws, so map_file stays null and
        // write_map returns early.
        report(ctx, msg::cannot_create_map, {ctx.names.map});
    }
}

void find_group_library_path(link_context& ctx) { set_library_search_path(ctx); }

void empty_link_tables(link_context& ctx) {
    ctx.tables = symbol_tables{};
    for (memory_lists& m : ctx.memory) m = memory_lists{};
}

}  // namespace klink
