#include "klink/group_link.hpp"

#include <cstdio>

#include "common/format.hpp"
#include "klink/exe_inputs.hpp"
#include "klink/group_file.hpp"
#include "klink/group_globals.hpp"
#include "klink/group_post_process.hpp"
#include "klink/link_context.hpp"
#include "klink/output_files.hpp"
#include "klink/report.hpp"
#include "klink/symbol_file.hpp"

namespace klink {

bool is_group_command(const std::vector<std::string>& args) {
    return args.size() == 3 && (args[1].compare(0, 6, "-group") == 0 || args[1].compare(0, 6, "-GROUP") == 0);
}

void parse_options(link_context& ctx, const group_record& group) {
    ctx.settings = link_settings{};
    ctx.names = link_names{};
    link_settings& s = ctx.settings;
    s.rom = group.rom;
    s.libraries = group.libraries;
    s.standard_library = group.standard_library;
    s.math_library = group.math_library;
    s.gcc = group.gcc;
    s.symbol_file = group.symbol_file;
    s.paging = group.paging;
    s.map = group.map;
    s.pm_stack = group.pm_stack;
    s.c_run_time = group.c_run_time;
    s.quiet_external = group.quiet_external;
    s.old_extensions = group.old_extensions;
    s.object_directories = group.object_directories;
    s.page_kind = group.page_kind;
    s.overlay_page = group.overlay_page;
    s.heap_size = group.heap_size != 0 ? group.heap_size : 2;

    link_names& n = ctx.names;
    n.executable = group.executable;
    n.architecture = group.architecture;
    if (group.symbol_file) {
        n.symbol = group.symbol;
        n.secondary_symbol = group.secondary_symbol;
    }
    if (group.map) n.map = group.map_name;
    vsx::print_to(ctx.out, "working on file %s\n", n.executable.c_str());

    for (const std::string& line : group.files) {
        if (line.find(".exe") != std::string::npos || line.find(".EXE") != std::string::npos)
            collect_exe_inputs(ctx, {line}, static_cast<std::size_t>(-1));
        else
            ctx.file_table.push_back(file_entry{line, 0});
    }
    if (group.user_library_count > 0) {
        library_file library;
        library.name = group.user_library;
        ctx.user_libraries.push_back(std::move(library));
    }
}

namespace {

// The first group's symbol file names every group that runs on a
// hardware-overlay page.
void add_hardware_overlays(link_context& run, const std::vector<group_record>& groups) {
    std::vector<hardware_overlay_group> pages;
    for (const group_record& group : groups)
        if (group.page_kind != overlay_page_kind::none)
            pages.push_back(hardware_overlay_group{group.executable, group.page_kind == overlay_page_kind::pm, group.overlay_page});
    add_hardware_overlay_lines(run, groups.front().symbol, pages);
}

}  // namespace

int run_group_links(const std::vector<std::string>& args, const group_steps& steps) {
    link_context run;
    run.options = steps.options;
    run.group_mode = true;
    run.program_name = args[0];
    std::vector<group_record> groups;
    try {
        groups = read_group_file(run, args[2]);
    } catch (const link_abort&) {
        report(run, msg::link_errors);
        std::fflush(run.out);
        return 2;
    }

    // The references each group leaves to the others are listed here; while
    // the images are post-processed it also takes the copies of the messages
    // that a map would.
    try {
        run.map_file = std::make_unique<vsx::output_file>("klinkext.sym");
    } catch (const vsx::output_error&) {
        vsx::print_to(run.out, "Fatal error, can't open klinkext.sym for external symbols\n");
        std::fflush(run.out);
        return -1;
    }
    // The list is kept however the run ends, as far as it got.
    auto close_external_list = [&](int status) {
        if (!run.map_file) return status;
        if (!commit_output(run, *run.map_file, std::nothrow)) status = 2;
        run.map_file.reset();
        return status;
    };
    cross_group_table globals;
    run.group_globals = &globals;

    std::optional<link_context> group_link;
    carried_state carried;
    for (const group_record& group : groups) {
        group_link.emplace();
        link_context& ctx = *group_link;
        ctx.options = run.options;
        ctx.out = run.out;
        ctx.err = run.err;
        ctx.group_mode = true;
        ctx.program_name = run.program_name;
        ctx.carried = carried;
        ctx.external_symbols = run.map_file->stream();
        ctx.group_globals = &globals;
        int status = steps.link(ctx, group);
        if (status != 0) return close_external_list(status);
        carried = ctx.carried;
    }

    if (group_link) run.settings.map = group_link->settings.map;
    for (const group_record& group : groups) post_process_image(run, group.executable);
    run.settings.map = false;
    if (!groups.empty() && groups.front().symbol_file) add_hardware_overlays(run, groups);
    if (close_external_list(0) != 0) return 2;
    if (group_link && !run.link_error && steps.finish_overlays) steps.finish_overlays(*group_link);

    if (run.link_error) {
        report(run, msg::link_errors);
        std::fflush(run.out);
        return 2;
    }
    std::fflush(run.out);
    return 0;
}

}  // namespace klink
