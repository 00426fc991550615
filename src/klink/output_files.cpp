#include "klink/output_files.hpp"

#include <exception>
#include <filesystem>
#include <system_error>

#include "klink/report.hpp"

namespace klink {

namespace {

// The outputs that a failed link removes; the map and klinkext.sym are kept.
bool removed_after_failure(const link_context& ctx, const std::string& name) {
    if (name == ctx.names.executable || name == ctx.names.symbol || name == ctx.names.secondary_symbol) return true;
    for (const overlay_record& o : ctx.overlay_set.list)
        if (name == o.image_name) return true;
    for (const overlay_output& o : ctx.overlay_outputs)
        if (name == o.symbol_name || name == o.file_list_name) return true;
    return false;
}

}  // namespace

void commit_output(link_context& ctx, vsx::output_file& file) {
    try {
        vsx::signal_hold hold;  // in place and listed for a signal as one step
        file.commit();
        if (!ctx.output_is_input && removed_after_failure(ctx, file.path()))
            ctx.written_outputs.emplace_back(file.path());
    } catch (const vsx::output_error& failed) {
        report_write_failure(ctx, failed);
    }
}

bool commit_output(link_context& ctx, vsx::output_file& file, std::nothrow_t) {
    try {
        commit_output(ctx, file);
    } catch (const link_abort&) {
        return false;
    }
    return true;
}

void report_write_failure(link_context& ctx, const vsx::output_error& failed) {
    report(ctx, msg::cannot_write_file, {std::string(failed.what())});
    throw link_abort{};  // the message is fatal; this keeps the compiler sure of it
}

void remove_file(const std::string& name) {
    std::error_code ignored;
    // Only files are ours: a directory that happens to carry an output's name stays.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(name, ignored))) return;
    std::filesystem::remove(name, ignored);
}

}  // namespace klink
