#include "kbuild/driver.hpp"

#include <cstdio>
#include <filesystem>
#include <new>

#include "kbuild/build_context.hpp"
#include "kbuild/command_line.hpp"
#include "kbuild/memory_check.hpp"
#include "kbuild/parser.hpp"
#include "kbuild/report.hpp"
#include "common/banner.hpp"
#include "common/file_handle.hpp"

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
// otherwise it is closed and deleted.
int finish(build_context& context, vsx::file_handle architecture) {
    if (!context.error) {
        std::fwrite(context.architecture.data(), 1, context.architecture.size(), architecture.get());
        if (vsx::close_checked(architecture)) return 0;
        report(msg::cannot_write_architecture, context.architecture_path.c_str());
    } else {
        architecture.reset();
    }
    std::remove(context.architecture_path.c_str());
    return status_error;
}

// Reads the description, writes the records, checks the map; gives the status.
int build(const command_line& line, build_context& context, vsx::file_handle& architecture) {
    context.case_sensitive = line.case_sensitive;
    file_names names = name_files(line.source);
    context.source_path = names.source_path;
    context.architecture_path = names.architecture_path;

    std::string source;
    if (!read_source(context.source_path, source)) {
        report(msg::cannot_open_source, context.source_path.c_str());
        return status_error;
    }
    // A description named like its architecture file (b.ach) would be
    // overwritten: that architecture file cannot be made.
    std::error_code same_error;
    bool is_source = std::filesystem::equivalent(context.source_path, context.architecture_path, same_error);
    if (!is_source) architecture.reset(std::fopen(context.architecture_path.c_str(), "w+"));
    if (!architecture) {
        report(msg::cannot_create_architecture, context.architecture_path.c_str());
        return status_error;
    }
    parse_description(source, context);
    if (!context.error) check_memory_map(context);
    return finish(context, std::move(architecture));
}

}  // namespace

int run(std::vector<std::string> args) {
    command_line line = read_command_line(args);
    print_banner();
    if (line.usage) {
        report(msg::usage, args.empty() ? "kbuild" : args[0].c_str());
        report(msg::usage_case);
        return line.usage_status;
    }
    build_context context;
    vsx::file_handle architecture;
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
