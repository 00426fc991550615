#include "klink/output_files.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "klink/end_link.hpp"
#include "klink/report.hpp"

namespace klink {

void commit_output(link_context& ctx, vsx::output_file& file) {
    try {
        vsx::signal_hold hold;  // in place and listed for a signal as one step
        // A link has more to do after each output it puts in place: the
        // older file it replaces is freed beside it.
        file.commit(vsx::output_file::older_file::freed_beside);
        // What a failed link removes, a signal removes too; the map and
        // klinkext.sym stay, as after a failed link.
        std::vector<std::string> removable = failed_link_outputs(ctx);
        if (std::find(removable.begin(), removable.end(), file.path()) != removable.end())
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
