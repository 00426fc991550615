/*
 * Runs the assembler from argument list to exit status. run() expands command files, reads the
 * switches and either prints the usage or banner or goes on to assemble. The files are then named,
 * the input read and the outputs created before the single pass, and close_outputs() decides at
 * the end whether the object files stay. The context is shared by all these steps and carries the
 * options, the writer and the error state. Exceptions end the run early and discard the outputs.
 */
#include "kcore/driver.hpp"

#include <cstdio>
#include <new>
#include <variant>

#include "kcore/command_line.hpp"
#include "kcore/end_of_module.hpp"
#include "kcore/file_set.hpp"
#include "kcore/listing.hpp"
#include "kcore/messages.hpp"
#include "kcore/module_parser.hpp"
#include "kcore/scanner.hpp"
#include "common/banner.hpp"
#include "common/command_file.hpp"
#include "common/format.hpp"
#include "common/program_exit.hpp"
#include "common/signal_cleanup.hpp"
#include "kcore/report.hpp"

namespace kcore {
namespace {

constexpr int error_status = 1;
constexpr int out_of_memory_status = -1;

void print_banner() { vsx::print_banner(stdout, vsx::tool_version("VSX-5630 Family Assembler", "2.0")); }

void print_usage() {
    print_banner();
    // Each text is passed as an argument to "%s", so a percent sign inside it is printed as it
    // stands.
    for (msg id : {msg::usage_case_sensitive, msg::usage_listing, msg::usage_include, msg::usage_include_level,
                   msg::usage_macro, msg::usage_macro_level, msg::usage_no_semantic_check, msg::usage_output})
        vsx::print_to(stdout, "%s", message_text(id).c_str());
}

// The single pass over the module.
void assemble(assembler_context& ctx, const vsx::whole_file& input) {
    scanner source(ctx, input);
    module_parser parser(ctx, source);
    parser.parse_module();
}

// A failed module's object files get their error marks and are deleted;
// the listing stays either way.
int close_outputs(assembler_context& ctx, output_files& outputs) {
    if (module_failed(ctx)) {
        ctx.writer.error_marks();
        outputs.discard();
        return error_status;
    }
    ctx.writer.write_out();
    // A run without assembly errors still ends with status 1 when keep() reports failure.
    return outputs.keep() ? 0 : error_status;
}

}  // namespace

int run(std::vector<std::string> args) {
    // This has its own handler because no outputs exist yet that would need discarding.
    try {
        vsx::expand_command_files(args);
    } catch (const vsx::program_exit& e) {
        return e.status;
    }
    auto command_line = read_command_line(args);
    if (const auto* usage = std::get_if<usage_request>(&command_line)) {
        if (usage->banner_only)
            print_banner();
        else
            print_usage();
        return usage->status;
    }

    assembler_context ctx;
    // The usage alternative has returned above, so the variant holds options here. They must be in
    // the context before make_file_set() reads it.
    ctx.opts = std::get<options>(command_line);
    // Declared outside the try block so that the handlers below can still discard the files.
    output_files outputs;
    try {
        const file_set files = make_file_set(ctx);
        // With -r the expanded file is ours to remove, also when a signal
        // ends the run.
        vsx::cleanup_path expanded_on_signal;
        if (ctx.opts.remove_intermediate) expanded_on_signal = vsx::cleanup_path(files.expanded);
        // The text stays until the run ends: tokens are views into it.
        const source_text input = read_main_input(ctx, files);
        check_listing_sources(ctx, files);
        outputs.create(ctx, files);
        listing_writer listing(ctx, files);
        assemble(ctx, input.file());
        // Has to come before close_outputs(), which writes out or discards according to the state
        // the module is in by then.
        finish_module(ctx);
        if (ctx.opts.remove_intermediate) std::remove(files.expanded.c_str());
        return close_outputs(ctx, outputs);
    } catch (const vsx::program_exit& e) {
        outputs.discard();
        return e.status;
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        report_at(ctx, {}, 0, true, "Problem mallocing enough memory\n");
        outputs.discard();
        return out_of_memory_status;
    }
}

}  // namespace kcore
