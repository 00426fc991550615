#include "klink/link_files.hpp"

#include <cstdio>

#include "klink/library_files.hpp"
#include "klink/link_context.hpp"
#include "klink/output_files.hpp"
#include "klink/report.hpp"

namespace klink {

void open_link_files(link_context& ctx) {
    if (!ctx.group_mode) remove_file(ctx.names.symbol);
    if (ctx.settings.map) {
        ctx.map_file.reset(std::fopen(ctx.names.map.c_str(), "w"));
        if (!ctx.map_file) report(ctx, msg::cannot_create_map, {ctx.names.map});
    }
    // A group link looks for its library path once its map is open, so that
    // the map keeps the warnings of that search too.
    if (ctx.group_mode) set_library_search_path(ctx);
    open_library_files(ctx);
}

}  // namespace klink
