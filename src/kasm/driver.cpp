#include "kasm/driver.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <optional>

#include "kasm/child_process.hpp"
#include "kasm/command_line.hpp"
#include "kasm/context.hpp"
#include "kasm/directives.hpp"
#include "kasm/includes.hpp"
#include "kasm/line_reader.hpp"
#include "kasm/messages.hpp"
#include "kasm/report.hpp"
#include "kasm/symbols.hpp"
#include "common/command_file.hpp"
#include "common/install_path.hpp"
#include "common/name_rules.hpp"
#include "common/program_exit.hpp"
#include "common/time_stamp.hpp"

namespace kasm {
namespace {

constexpr int failure_status = 255;  // -1
constexpr std::size_t max_file_name = 128;

struct install {
    std::optional<std::string> registry;  // the per-user install path
    std::string tool_dir;
};

std::optional<install> find_install() {
    if (std::optional<std::string> dir = vsx::install_path()) return install{dir, *dir + "/"};
    if (const char* root = std::getenv("TVN_DSP")) return install{std::nullopt, std::string(root) + "/56xx/etc/"};
    return std::nullopt;
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void flush(preprocessor_context& ctx) {
    std::fwrite(ctx.messages.data(), 1, ctx.messages.size(), stdout);
    ctx.messages.clear();
    std::fflush(stdout);
}

// Preprocesses the source into the preprocessed file; false after errors.
bool preprocess(preprocessor_context& ctx, const options& opts, const install& where, const std::string& source,
                const std::string& preprocessed) {
    std::optional<std::string> text = load_file(source);
    if (!text) {
        report(ctx, msg::failed_to_open, source);
        throw vsx::program_exit{1};
    }
    std::ofstream out(preprocessed, std::ios::binary | std::ios::trunc);
    if (!out) {
        report(ctx, msg::failed_to_open, preprocessed);
        throw vsx::program_exit{1};
    }
    ctx.level().data = std::move(*text);
    build_search_dirs(ctx, opts.include_path, where.registry, environment("TVNI"));
    // The output goes to the file as lines are finished; what was written
    // stays there also when the run ends early.
    struct file_writer {
        preprocessor_context& ctx;
        std::ofstream& out;
        ~file_writer() {
            out.write(ctx.output.data(), static_cast<std::streamsize>(ctx.output.size()));
            ctx.output.clear();
            ctx.drain = nullptr;
        }
    } writer{ctx, out};
    ctx.drain = [&out](std::string& text) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    };
    run_preprocessor(ctx);
    return ctx.error_count == 0;
}

struct file_names {
    std::string source;        // with .dsp
    std::string preprocessed;  // with PM, O and .cpp
};

file_names name_files(const options& opts) {
    file_names names{add_extension(*opts.source, "dsp"), {}};
    names.preprocessed = vsx::strip_extension(names.source);
    if (opts.suffix_pm) names.preprocessed += "PM";
    if (opts.suffix_o) names.preprocessed += "O";
    names.preprocessed = add_extension(names.preprocessed, "cpp");
    return names;
}

// The one vector both children get; its first element is set per child.
std::vector<std::string> child_vector(const options& opts, const file_names& names) {
    std::vector<std::string> child = {std::string()};
    child.insert(child.end(), opts.pass_through.begin(), opts.pass_through.end());
    child.push_back("-r");
    child.push_back(opts.suffix_pm || opts.suffix_o ? names.preprocessed : names.source);
    if (opts.output_name) {
        child.push_back("-o");
        child.push_back(*opts.output_name);
    }
    return child;
}

// kmac, then unless -p kcore; the object file kcore writes decides.
int run_children(preprocessor_context& ctx, const options& opts, const install& where, const file_names& names) {
    std::vector<std::string> child = child_vector(opts, names);
    flush(ctx);
    child[0] = where.tool_dir + "kmac";
    if (run_child(child[0], child) != 0) {
        print_text(ctx, text::kmac_failed);
        return failure_status;
    }
    if (opts.preprocess_only) return 0;

    child[0] = where.tool_dir + "kcore";
    if (run_child(child[0], child) != 0) {
        // A failed assembly fails, whatever object an earlier run left.
        print_text(ctx, text::kcore_failed);
        return failure_status;
    }
    std::string object = (opts.output_name ? *opts.output_name : vsx::strip_extension(names.source)) + ".obj";
    return std::ifstream(object) ? 0 : failure_status;
}

int assemble(preprocessor_context& ctx, std::vector<std::string> args) {
    std::optional<install> where = find_install();
    if (!where) {
        print_text(ctx, text::tvn_dsp_unset);
        return failure_status;
    }
    predefine(ctx, vsx::stamp_time());
    vsx::expand_command_files(args);
    options opts = parse_command_line(ctx, args);
    if (args.size() <= 1) {
        print_text(ctx, banner_text());
        print_text(ctx, "\n");
        report(ctx, msg::type_for_usage, "kasm -h");
        return 0;
    }
    if (!opts.source) {
        report(ctx, msg::no_input_file);
        print_text(ctx, "\n");
        report(ctx, msg::type_for_usage, "kasm -h");
        return 1;
    }
    file_names names = name_files(opts);
    ctx.level().name = names.source.substr(0, max_file_name);
    if (!preprocess(ctx, opts, *where, names.source, names.preprocessed)) {
        report(ctx, msg::preprocessor_errors);
        return 1;
    }
    return run_children(ctx, opts, *where, names);
}

}  // namespace

int run(std::vector<std::string> args) {
    preprocessor_context ctx;
    int status = 0;
    try {
        status = assemble(ctx, std::move(args));
    } catch (const vsx::program_exit& exit) {
        status = exit.status;
    } catch (const std::bad_alloc&) {
        try {
            report(ctx, msg::no_memory);
        } catch (...) {
        }
        status = 2;
    }
    flush(ctx);
    return status;
}

}  // namespace kasm
