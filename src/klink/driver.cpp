#include "klink/driver.hpp"

#include <cstdio>
#include <new>

#include "common/command_file.hpp"
#include "common/program_exit.hpp"
#include "klink/address_assignment.hpp"
#include "klink/architecture.hpp"
#include "klink/edited_architecture.hpp"
#include "klink/end_link.hpp"
#include "klink/exe_inputs.hpp"
#include "klink/group_file.hpp"
#include "klink/group_link.hpp"
#include "klink/image_writer.hpp"
#include "klink/library_files.hpp"
#include "klink/library_search.hpp"
#include "klink/link_context.hpp"
#include "klink/object_reader.hpp"
#include "klink/options.hpp"
#include "klink/overlays.hpp"
#include "klink/placement.hpp"
#include "klink/report.hpp"
#include "klink/resolution.hpp"
#include "klink/symbol_file.hpp"

namespace klink {
namespace {

bool overlays_in_use(const link_context& ctx) {
    return !ctx.overlays.specifications.empty() || !ctx.overlays.definition_files.empty();
}

// The phases of one link, in order.
void link_phases(link_context& ctx) {
    load_architecture(ctx);
    if (overlays_in_use(ctx)) match_overlay_regions(ctx);
    reset_memory_lists(ctx);
    read_objects(ctx);
    resolve_globals(ctx);
    search_libraries(ctx);
    if (!ctx.group_mode) report_unresolved(ctx);
    place_memory(ctx);
    if (overlays_in_use(ctx)) allocate_overlays(ctx);
    assign_addresses(ctx);
    if (ctx.group_mode) add_group_globals(ctx);
    if (ctx.settings.symbol_file) write_symbol_files(ctx);
    if (ctx.settings.write_executable) write_image(ctx);
    if (ctx.settings.edit_architecture) write_edited_architecture(ctx);
    if (!ctx.group_mode && overlays_in_use(ctx)) finish_overlays(ctx);
    if (!ctx.exe_inputs.empty()) complete_imported_symbols(ctx);
}

// One link: its options (the command line, or a group of a group file),
// its phases and its end.
template <typename options_source>
int link_once(link_context& ctx, const options_source& options) {
    try {
        parse_options(ctx, options);
        link_phases(ctx);
    } catch (const link_abort&) {
    } catch (const std::bad_alloc&) {
        try {
            report(ctx, msg::out_of_memory);
        } catch (const link_abort&) {
        }
    } catch (const internal_fault&) {
        // A fault of the linker itself leaves no outputs behind, and skips the map.
        remove_link_outputs(ctx);
        close_library_files(ctx);
        throw;
    } catch (const vsx::program_exit&) {
        // A link that stops at once still takes its temporary object files along.
        close_library_files(ctx);
        throw;
    }
    return end_link(ctx);
}

}  // namespace

int run(std::vector<std::string> args) {
    try {
        if (is_group_command(args)) {
            group_steps steps;
            steps.link = [](link_context& ctx, const group_record& group) { return link_once(ctx, group); };
            steps.finish_overlays = [](link_context& ctx) {
                if (overlays_in_use(ctx)) finish_overlays(ctx);
            };
            return run_group_links(args, steps);
        }
        vsx::expand_command_files(args);
        link_context ctx;
        return link_once(ctx, args);
    } catch (const vsx::program_exit& exit) {
        std::fflush(stdout);
        return exit.status;
    }
}

}  // namespace klink
