/*
 * Runs the whole program: it takes the long switches out of the arguments, chooses between a group
 * link and a single link, and turns the outcome into an exit status. link_once reads the options
 * of one link, walks the phases table and finishes in end_link. The phases hand their results on
 * through the shared link_context, so the table order is also the order in which that data becomes
 * available. Exceptions carry early stops: link_abort ends in the normal closing steps, while
 * program_exit travels up to run.
 */
#include "klink/driver.hpp"

#include <cstdio>
#include <new>
#include <optional>

#include "common/diagnostics_style.hpp"

#include "common/command_file.hpp"
#include "common/program_exit.hpp"
#include "klink/address_assignment.hpp"
#include "klink/architecture.hpp"
#include "klink/edited_architecture.hpp"
#include "klink/end_link.hpp"
#include "klink/exe_inputs.hpp"
#include "klink/group_file.hpp"
#include "klink/group_globals.hpp"
#include "klink/group_link.hpp"
#include "klink/image_writer.hpp"
#include "klink/library_files.hpp"
#include "klink/library_search.hpp"
#include "klink/link_files.hpp"
#include "klink/link_context.hpp"
#include "klink/map_file.hpp"
#include "klink/memory_usage.hpp"
#include "klink/object_reader.hpp"
#include "klink/options.hpp"
#include "klink/output_guard.hpp"
#include "klink/overlays.hpp"
#include "klink/placement.hpp"
#include "klink/report.hpp"
#include "klink/resolution.hpp"
#include "klink/symbol_file.hpp"

namespace klink {
namespace {

bool always(const link_context&) { return true; }
bool with_command_line(const link_context& ctx) { return ctx.command.has_value(); }
bool with_overlays(const link_context& ctx) { return overlays_in_use(ctx); }
bool single_mode(const link_context& ctx) { return !ctx.group_mode; }
bool group_mode(const link_context& ctx) { return ctx.group_mode; }
bool with_symbol_file(const link_context& ctx) { return ctx.settings.symbol_file; }
bool with_executable(const link_context& ctx) { return ctx.settings.write_executable; }
bool with_edited_architecture(const link_context& ctx) { return ctx.settings.edit_architecture; }
bool single_with_overlays(const link_context& ctx) { return !ctx.group_mode && overlays_in_use(ctx); }
bool with_exe_inputs(const link_context& ctx) { return !ctx.exe_inputs.empty(); }
bool with_memory_usage(const link_context& ctx) { return ctx.settings.memory_usage; }
// The map's text is made beside the other outputs only where no later step
// changes what it shows.
bool with_plain_map(const link_context& ctx) {
    // A link without ctx.map_file has nowhere to put the text, and one with link_error set is left
    // out as well.
    return !ctx.group_mode && ctx.settings.map && ctx.map_file && !ctx.link_error && !overlays_in_use(ctx) &&
           ctx.exe_inputs.empty() && !ctx.settings.edit_architecture;
}

// Order matters here: load_architecture empties and refills ctx.segments, which
// write_edited_architecture reads, so it has to stay ahead of it. The name strings are also what
// run_link_phases compares with last, so renaming one changes where a partial run stops.
constexpr link_phase phases[] = {
    // Reading the options of a single link; a group link has read its
    // group record before these and runs only the ones that apply to it.
    {"read_flags_and_names", with_command_line, read_flags_and_names},
    {"remove_old_symbol_file", with_command_line, remove_old_symbol_file},
    {"read_architecture_and_overlays", with_command_line, read_architecture_and_overlays},
    {"read_library_options", with_command_line, read_library_options},
    {"take_object_files", with_command_line, take_object_files},
    {"create_map", always, create_map},
    {"find_group_library_path", group_mode, find_group_library_path},
    {"open_library_files", always, open_library_files},
    {"empty_link_tables", always, empty_link_tables},
    {"check_outputs_against_inputs", always, check_outputs_against_inputs},
    // The link.
    {"load_architecture", always, load_architecture},
    {"match_overlay_regions", with_overlays, match_overlay_regions},
    {"reset_memory_lists", always, reset_memory_lists},
    {"read_objects", always, read_objects},
    {"resolve_globals", always, resolve_globals},
    {"search_libraries", always, search_libraries},
    {"report_unresolved", single_mode, report_unresolved},
    {"place_memory", always, place_memory},
    {"allocate_overlays", with_overlays, allocate_overlays},
    {"assign_addresses", always, assign_addresses},
    {"add_group_globals", group_mode, add_group_globals},
    {"start_map_text", with_plain_map, start_map_text},
    {"write_symbol_files", with_symbol_file, write_symbol_files},
    {"write_image", with_executable, write_image},
    {"write_edited_architecture", with_edited_architecture, write_edited_architecture},
    {"finish_overlays", single_with_overlays, finish_overlays},
    {"complete_imported_symbols", with_exe_inputs, complete_imported_symbols},
    {"print_memory_usage", with_memory_usage, print_memory_usage},
};

// These two overloads let link_once serve both kinds of link; the type of the options picks the
// one that is called.
void read_options_source(link_context& ctx, const std::vector<std::string>& args) { start_command_line(ctx, args); }
void read_options_source(link_context& ctx, const group_record& group) { parse_options(ctx, group); }

// One link: its options (the command line, or a group of a group file),
// its phases and its end.
template <typename options_source>
int link_once(link_context& ctx, const options_source& options) {
    // After link_abort, or after memory runs out, control falls through to end_link, which closes
    // the link and gives status 2 if link_error is set. The two handlers that rethrow skip
    // end_link, so they must close the library files themselves.
    try {
        read_options_source(ctx, options);
        run_link_phases(ctx);
    } catch (const link_abort&) {
    } catch (const std::bad_alloc&) {
        // report can itself throw link_abort, and a sibling handler would not catch that; without
        // this inner try the exception would bypass end_link.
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

std::span<const link_phase> link_phases() { return phases; }

void run_link_phases(link_context& ctx, std::string_view last) {
    // The condition is asked only when the phase's turn comes, so it sees settings made by earlier
    // phases. The name is compared even for a phase that did not apply, so the run stops there all
    // the same. An empty or unknown last matches nothing and runs the whole table.
    for (const link_phase& phase : phases) {
        if (phase.applies(ctx)) phase.run(ctx);
        if (phase.name == last) return;
    }
}

namespace {

constexpr std::string_view dependency_switch = "--dependency-file=";

// The long switches (--help, --version, --diagnostics=, --fatal-warnings,
// --dependency-file=) are taken out of the words before anything else, so
// that the words of the classic command line keep their places. Gives the
// exit status when the switches end the run.
std::optional<int> take_long_switches(std::vector<std::string>& args, run_options& options) {
    // The program name stays first whatever it looks like, and an unknown word beginning with "--"
    // is kept for the later option reading instead of being rejected here.
    std::vector<std::string> kept;
    bool help = false;
    bool version = false;
    bool bad = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (i == 0 || !word.starts_with("--")) {
            kept.push_back(word);
        } else if (word == "--help") {
            help = true;
        } else if (word == "--version") {
            version = true;
        } else if (word == "--fatal-warnings") {
            options.fatal_warnings = true;
        } else if (word.starts_with(vsx::diagnostics_switch)) {
            if (!vsx::parse_diagnostics_switch(word, options.style)) bad = true;
        } else if (word.starts_with(dependency_switch)) {
            options.dependency_file = word.substr(dependency_switch.size());
            // The switch needs a file name after the "="; without one the usage text is printed
            // and the run ends with status 1.
            if (options.dependency_file.empty()) bad = true;
        } else {
            kept.push_back(word);
        }
    }
    // args is replaced even when the run goes on, so the caller continues with the reduced list.
    args = std::move(kept);
    if (!help && !version && !bad) return std::nullopt;
    // No link exists yet, so a temporary context supplies the program name and output stream for
    // printing. Usage wins over the version text: "--version --help" prints the usage and gives 0,
    // and a bad switch prints it and gives 1.
    link_context ctx;
    if (!args.empty()) ctx.program_name = args[0];
    if (version && !help && !bad) print_version(ctx);
    else print_usage(ctx);
    std::fflush(ctx.out);
    return bad ? 1 : 0;
}

}  // namespace

int run(std::vector<std::string> args) {
    try {
        run_options options;
        // The environment is read first so that a --diagnostics= switch can override it.
        options.style = vsx::style_from_environment();
        if (std::optional<int> status = take_long_switches(args, options)) return *status;
        if (is_group_command(args)) {
            group_steps steps;
            steps.options = options;
            steps.link = [](link_context& ctx, const group_record& group) { return link_once(ctx, group); };
            // The finish_overlays phase in the table is for single links only, so a group link
            // gets it through this step, with the overlay test repeated here.
            steps.finish_overlays = [](link_context& ctx) {
                if (overlays_in_use(ctx)) finish_overlays(ctx);
            };
            return run_group_links(args, steps);
        }
        // Command files can bring in long switches of their own, so the words are filtered again
        // after the expansion. Both passes fill the same options, and a later dependency file name
        // replaces an earlier one.
        vsx::expand_command_files(args);
        if (std::optional<int> status = take_long_switches(args, options)) return *status;
        link_context ctx;
        ctx.options = options;
        return link_once(ctx, args);
    } catch (const vsx::program_exit& exit) {
        // Text still buffered on stdout is pushed out before the status goes back to the caller.
        std::fflush(stdout);
        return exit.status;
    }
}

}  // namespace klink
