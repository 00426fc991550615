/*
 * Carries one run from the argument list to the exit status: the switches are read, the input is
 * loaded, the output is checked and opened, and the parser then fills the .app, which is committed
 * or discarded. One macro_context, created in run, holds the state that the phases share. Problems
 * found before parsing leave through an early return with status 1. Failures while parsing arrive
 * as exceptions, which run_phases handles for the output and run handles for a requested exit and
 * for exhausted memory.
 */
#include "kmac/driver.hpp"

#include <cstdio>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "common/banner.hpp"
#include "common/output_file.hpp"
#include "common/program_exit.hpp"
#include "kmac/command_line.hpp"
#include "kmac/context.hpp"
#include "kmac/parser.hpp"
#include "kmac/report.hpp"

namespace kmac {
namespace {

// An existing output must be a writable file, not a directory.
bool can_write(const std::string& path) {
    struct stat info {};
    // A path that stat cannot resolve passes, since the output need not exist yet; opening it
    // decides then.
    if (stat(path.c_str(), &info) != 0) return true;
    return !S_ISDIR(info.st_mode) && access(path.c_str(), W_OK) == 0;
}

void print_usage(macro_context& context) {
    vsx::print_banner(stdout, vsx::tool_version("VSX-5630 Family Assembler Preprocessor", "1.3"));
    report(context, msg::usage_command, context.program_name.c_str());
    for (msg line : {msg::usage_case, msg::usage_listing, msg::usage_include, msg::usage_include_level,
                     msg::usage_macro, msg::usage_macro_level, msg::usage_preprocess, msg::usage_semantic,
                     msg::usage_output})
        report(context, line);
}

int run_phases(macro_context& context, const std::vector<std::string>& args) {
    command_line line = read_command_line(args);
    if (line.show_version) {
        vsx::print_banner(stdout, vsx::tool_version("VSX-5630 Family Assembler Preprocessor", "1.3"));
        return 0;
    }
    if (line.show_usage) {
        print_usage(context);
        return line.usage_status;
    }
    context.case_sensitive = line.case_sensitive;
    context.style = line.style;

    std::string input = input_file_name(line.file);
    std::string output = output_file_name(line.file);
    std::optional<vsx::whole_file> text = vsx::read_whole_file(input);
    if (!text) {
        report(context, msg::cannot_read_input, input.c_str());
        report(context, msg::error_in_app);
        return 1;
    }
    std::error_code no_file;
    // This compares the files themselves, so another spelling of the input's path or a link to it
    // is caught too. An output that does not exist yet gives false.
    if (std::filesystem::equivalent(input, output, no_file)) {
        report(context, msg::output_is_input, output.c_str(), input.c_str());
        return 1;
    }
    if (!can_write(output)) {
        report(context, msg::cannot_write_output, output.c_str());
        return 1;
    }
    try {
        context.app.open(output);
    } catch (const vsx::output_error&) {
        report(context, msg::cannot_write_output, output.c_str());
        return 1;
    }
    context.output_name = output;
    if (context.style == vsx::diagnostics_style::gnu) {
        context.origins = origin_map(line.source.value_or(input));
        context.origins.line_start(text->view(), 0, 1);
    }
    context.inputs.push_main(input, std::move(*text));

    int status = 0;
    try {
        parse_input(context);
        context.app.commit();
        // Reported errors do not hold back the .app: it is committed first, and they only turn the
        // status to 1.
        status = context.error_flag ? 1 : 0;
        if (line.include_list) {
            std::string list;
            for (const std::string& name : context.included) list += name + "\n";
            vsx::write_file_atomically(*line.include_list, list);
        }
    } catch (const vsx::output_error& error) {
        context.app.discard();
        report(context, msg::cannot_write, error.what());
        status = 1;
    } catch (const app_limit_exceeded&) {
        context.app.discard();
        report(context, msg::expansion_too_large, output.c_str());
        status = 1;
    } catch (const output_refused&) {
        context.app.discard();
        status = 1;
    }
    if (line.remove_input) std::remove(input.c_str());
    return status;
}

}  // namespace

int run(std::vector<std::string> args) {
    macro_context context;
    context.program_name = args.empty() ? "kmac" : args[0];
    try {
        return run_phases(context, args);
    } catch (const vsx::program_exit& exit) {
        return exit.status;
    } catch (const std::bad_alloc&) {
        context.app.discard();  // no write is tried after this
        // A second bad_alloc out of report is swallowed, so the run still ends with status 1.
        try {
            report(context, msg::out_of_memory);
        } catch (const std::bad_alloc&) {
        }
        return 1;
    }
}

}  // namespace kmac
