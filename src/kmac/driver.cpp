#include "kmac/driver.hpp"

#include <cstdio>
#include <new>

#include "common/banner.hpp"
#include "common/program_exit.hpp"
#include "kmac/command_line.hpp"
#include "kmac/context.hpp"
#include "kmac/parser.hpp"
#include "kmac/report.hpp"

namespace kmac {
namespace {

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
    if (line.show_usage) {
        print_usage(context);
        return line.usage_status;
    }
    context.case_sensitive = line.case_sensitive;

    std::string input = input_file_name(line.file);
    std::string output = output_file_name(line.file);
    std::optional<std::string> text = read_file(input);
    if (!text) {
        report(context, msg::cannot_read_input, input.c_str());
        report(context, msg::error_in_app);
        return 1;
    }
    if (!context.app.open(output)) {
        report(context, msg::cannot_write_output, output.c_str());
        return 1;
    }
    context.inputs.push_main(input, std::move(*text));

    parse_input(context);

    context.app.close();
    if (line.remove_input) std::remove(input.c_str());
    return context.error_flag ? 1 : 0;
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
        try {
            report(context, msg::out_of_memory);
        } catch (const std::bad_alloc&) {
        }
        return 1;
    }
}

}  // namespace kmac
