#include "kmac/driver.hpp"

#include <cstdio>
#include <new>

#include "common/banner.hpp"
#include "common/program_exit.hpp"
#include "kmac/command_line.hpp"
#include "kmac/context.hpp"
#include "kmac/parser.hpp"

namespace kmac {
namespace {

void print_usage(macro_context& context) {
    vsx::print_banner(stdout, vsx::tool_version("VSX-5630 Family Assembler Preprocessor", "1.3"));
    context.report(message_id::usage_command, context.program_name.c_str());
    for (message_id line : {message_id::usage_case, message_id::usage_listing, message_id::usage_include,
                            message_id::usage_include_level, message_id::usage_macro, message_id::usage_macro_level,
                            message_id::usage_preprocess, message_id::usage_semantic, message_id::usage_output})
        context.report(line);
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
        context.report(message_id::cannot_read_input, input.c_str());
        context.report(message_id::error_in_app);
        return 1;
    }
    if (!context.app.open(output)) {
        context.report(message_id::cannot_write_output, output.c_str());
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
            context.report(message_id::out_of_memory);
        } catch (const std::bad_alloc&) {
        }
        return 1;
    }
}

}  // namespace kmac
