#include "klink/end_link.hpp"

#include "klink/exe_inputs.hpp"
#include "klink/image_writer.hpp"
#include "klink/library_files.hpp"
#include "klink/link_context.hpp"
#include "klink/map_file.hpp"
#include "klink/output_files.hpp"
#include "klink/overlays.hpp"
#include "klink/report.hpp"

namespace klink {
namespace {

// A fatal message while the link ends only stops that step.
template <typename step>
void ending_step(step&& run) {
    try {
        run();
    } catch (const link_abort&) {
    }
}

}  // namespace

std::string make_escaped(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == ' ' || c == '\t' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

void write_dependency_file(link_context& ctx) {
    std::string rule = make_escaped(ctx.names.executable) + ":";
    for (const std::string& name : ctx.files_read) rule += " \\\n " + make_escaped(name);
    rule += "\n";
    try {
        vsx::write_file_atomically(ctx.options.dependency_file, rule);
    } catch (const vsx::output_error& failed) {
        report_write_failure(ctx, failed);
    }
}

std::vector<std::string> failed_link_outputs(const link_context& ctx) {
    // klink deletes only what it writes, never the user's input executable
    // or the symbol file and file list that belong to it.
    std::vector<std::string> names;
    if (ctx.output_is_input) return names;
    if (ctx.settings.write_executable) names.push_back(ctx.names.executable);
    if (ctx.settings.symbol_file) {
        names.push_back(ctx.names.symbol);
        names.push_back(ctx.names.secondary_symbol);
    }
    add_overlay_outputs(ctx, names);
    return names;
}

void remove_link_outputs(link_context& ctx) {
    for (const std::string& name : failed_link_outputs(ctx)) remove_file(name);
}

int end_link(link_context& ctx) {
    close_library_files(ctx);
    ending_step([&] { check_boot_pages(ctx); });
    if (ctx.settings.map) {
        if (ctx.map_file) {
            ending_step([&] { write_map(ctx); });
            bool written = commit_output(ctx, *ctx.map_file, std::nothrow);
            ctx.map_file.reset();
            (void)written;  // a failure has set link_error
        }
        if (!ctx.exe_inputs.empty()) ending_step([&] { complete_imported_map(ctx); });
    }
    ctx.map_text.reset();  // a map text not taken is done with before the tables go
    ctx.tables = symbol_tables{};
    for (memory_lists& m : ctx.memory) m = memory_lists{};

    if (ctx.link_error) {
        remove_link_outputs(ctx);
        ending_step([&] { report(ctx, msg::link_errors); });
    } else if (!ctx.options.dependency_file.empty() && !ctx.group_mode) {
        // A dependency file that cannot be written fails the run; the
        // outputs of the link stay.
        ending_step([&] { write_dependency_file(ctx); });
    }
    std::fflush(ctx.out);
    for (vsx::cleanup_path& written : ctx.written_outputs) written.release();
    ctx.written_outputs.clear();
    return ctx.link_error ? 2 : 0;
}

}  // namespace klink
