#include "kbuild/driver.hpp"

#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>

#include "kbuild/build_context.hpp"
#include "kbuild/command_line.hpp"
#include "kbuild/memory_check.hpp"
#include "kbuild/parser.hpp"
#include "kbuild/report.hpp"
#include "common/banner.hpp"
#include "common/file_handle.hpp"
#include "common/output_file.hpp"

namespace kbuild {
namespace {

constexpr int status_error = 1;
constexpr int status_no_memory = -1;

void print_banner() { vsx::print_banner(stdout, vsx::tool_version("VSX-5630 Family Builder", "3.2")); }

bool read_source(const std::string& path, std::string& text) {
    vsx::file_handle file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    std::vector<char> chunk(65536);
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) text.append(chunk.data(), got);
    return !std::ferror(file.get());
}

// The architecture file keeps its records only after a run without errors;
// otherwise it is not written, and an older one of its name is deleted.
int finish(build_context& context, std::optional<vsx::output_file>& architecture) {
    if (!context.error) {
        try {
            architecture->write(context.architecture);
            architecture->commit();
            return 0;
        } catch (const vsx::output_error& failure) {
            report_file(context, msg::cannot_write_architecture, context.architecture_path, failure.error_number);
        }
    }
    architecture.reset();
    std::remove(context.architecture_path.c_str());
    return status_error;
}

// A description that is the architecture file itself (b.ach, or a link to
// it under the output's name) would be overwritten.
bool is_own_input(const build_context& context) {
    std::error_code same_error;
    return std::filesystem::equivalent(context.source_path, context.architecture_path, same_error);
}

// Reads the description, writes the records, checks the map; gives the status.
int build(const command_line& line, build_context& context, std::optional<vsx::output_file>& architecture) {
    context.case_sensitive = line.case_sensitive;
    context.style = line.style;
    file_names names = name_files(line.source);
    context.source_path = names.source_path;
    context.architecture_path = names.architecture_path;

    std::string source;
    if (!read_source(context.source_path, source)) {
        report_file(context, msg::cannot_open_source, context.source_path);
        return status_error;
    }
    int create_error = 0;
    if (!is_own_input(context)) {
        try {
            architecture.emplace(context.architecture_path);
        } catch (const vsx::output_error& failure) {
            create_error = failure.error_number;
        }
    }
    if (!architecture) {
        report_file(context, msg::cannot_create_architecture, context.architecture_path, create_error);
        return status_error;
    }
    parse_description(source, context);
    if (!context.error) check_memory_map(context);
    return finish(context, architecture);
}

}  // namespace

int run(std::vector<std::string> args) {
    command_line line = read_command_line(args);
    print_banner();
    if (line.version) return 0;
    if (line.usage) {
        report(msg::usage, args.empty() ? "kbuild" : args[0].c_str());
        report(msg::usage_case);
        return line.usage_status;
    }
    build_context context;
    std::optional<vsx::output_file> architecture;
    try {
        return build(line, context, architecture);
    } catch (const std::bad_alloc&) {
        report(msg::no_memory);
        if (architecture) {
            architecture.reset();
            std::remove(context.architecture_path.c_str());
        }
        return status_no_memory;
    }
}

}  // namespace kbuild
