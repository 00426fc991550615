#include "klink/output_files.hpp"

#include <exception>
#include <filesystem>
#include <system_error>

#include "common/temp_file.hpp"
#include "klink/report.hpp"

namespace klink {

void commit_output(link_context& ctx, vsx::output_file& file) {
    try {
        file.commit();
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

temp_fault open_temp_output(temp_output& temp) {
    try {
        temp.name = vsx::make_temp_file();
    } catch (const std::exception&) {
        return temp_fault::no_name;
    }
    temp.file.reset(std::fopen(temp.name.c_str(), "w"));
    if (temp.file) return temp_fault::none;
    remove_file(temp.name);
    return temp_fault::not_opened;
}

void warn_temp_fault(link_context& ctx, temp_fault fault, const temp_output& temp) {
    if (fault == temp_fault::no_name) report(ctx, severity::warning, msg::no_temporary_name);
    else report(ctx, msg::cannot_create_file, {temp.name});
}

bool copy_over(const std::string& temp_name, const std::string& target) {
    std::error_code failed;
    std::filesystem::copy_file(temp_name, target, std::filesystem::copy_options::overwrite_existing, failed);
    return !failed;
}

void remove_temp_output(link_context& ctx, const std::string& temp_name) {
    std::error_code failed;
    if (!std::filesystem::remove(temp_name, failed) || failed)
        report_text(ctx, severity::warning, "Could not delete temporary file %s\n", {temp_name});
}

}  // namespace klink
