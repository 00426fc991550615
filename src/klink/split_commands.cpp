/*
 * Writes splitcmd.txt, a list of options and values on separate lines, from the overlay list and
 * the settings. It does so only for model 5611 with at least one overlay of load type byte;
 * otherwise no file is made.
 */
#include "common/format.hpp"
#include "klink/link_context.hpp"
#include "klink/output_files.hpp"
#include "klink/overlay_parts.hpp"
#include "klink/report.hpp"

namespace klink {

// Precision 4 pads with zeros as a width of 4 would: "%.4x" is "%04.4x".
// The PROM splitter's commands for a 5611 whose overlays boot by DMA.
void write_split_commands(link_context& ctx) {
    const overlay_tables& set = ctx.overlay_set;
    bool byte_overlays = false;
    for (const overlay_record& o : set.list) byte_overlays = byte_overlays || o.load_type == overlay_load::byte;
    if (ctx.arch().model != 5611 || !byte_overlays) return;
    const char* name = "splitcmd.txt";
    std::unique_ptr<vsx::output_file> file;
    try {
        file = std::make_unique<vsx::output_file>(name);
    } catch (const vsx::output_error&) {
        // The code below needs an open file, so it relies on this message being fatal and
        // throwing.
        report(ctx, msg::cannot_create_executable, {name});
    }
    std::FILE* out = file->stream();
    const std::string& executable = ctx.names.executable;
    std::size_t dot = executable.rfind('.');
    vsx::print_to(out, "%s\n", executable.c_str());
    // The name up to its last dot, "prog.exe" giving "prog"; without a dot, substr with npos keeps
    // the whole name.
    vsx::print_to(out, "%s\n", executable.substr(0, dot).c_str());
    for (const overlay_record& o : set.list)
        if (o.load_type == overlay_load::byte) vsx::print_to(out, "-ov\n%s\n%d\n", o.image_name.c_str(), o.number);
    std::int64_t table = set.table_symbol == none ? -1 : ctx.tables.symbols[set.table_symbol].address[0];
    // The value is one past the table's address: 0x0100 is written as 0101. Without a table
    // symbol, -1 + 1 gives 0000.
    vsx::print_to(out, "-ot\n%.4x\n", static_cast<unsigned>(table + 1));
    vsx::print_to(out, "-ots\n%.4x\n", 6u);
    vsx::print_to(out, "-5611\n");
    vsx::print_to(out, "-loader\n");
    if (!ctx.settings.overlay_checksum.empty()) vsx::print_to(out, "-oc\n%s\n", ctx.settings.overlay_checksum.c_str());
    commit_output(ctx, *file);
}

}  // namespace klink
