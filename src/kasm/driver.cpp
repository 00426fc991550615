#include "kasm/driver.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "kasm/child_process.hpp"
#include "kasm/command_line.hpp"
#include "kasm/context.hpp"
#include "kasm/dependency_file.hpp"
#include "kasm/directives.hpp"
#include "kasm/includes.hpp"
#include "kasm/intermediates.hpp"
#include "kasm/line_reader.hpp"
#include "kasm/messages.hpp"
#include "kasm/report.hpp"
#include "kasm/source_stream.hpp"
#include "kasm/symbols.hpp"
#include "common/command_file.hpp"
#include "common/install_path.hpp"
#include "common/name_rules.hpp"
#include "common/output_file.hpp"
#include "common/private_temp_dir.hpp"
#include "common/program_exit.hpp"
#include "common/signal_cleanup.hpp"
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

struct file_names {
    std::string source;        // with .dsp
    std::string preprocessed;  // with PM, O and .cpp
    std::string child_file;    // the file name both children get
    std::string expanded;      // the .app kmac writes for it
    std::string objects;       // the base name of kcore's object files
};

// Without -o the intermediates sit beside the source; with it they are named
// after the output, so that builds of one source into different outputs
// never share them.
file_names name_files(const options& opts) {
    file_names names;
    names.source = add_extension(*opts.source, "dsp");
    std::string suffix = std::string(opts.suffix_pm ? "PM" : "") + (opts.suffix_o ? "O" : "");
    if (opts.output_name)
        names.preprocessed = *opts.output_name + suffix + ".cpp";
    else
        names.preprocessed = add_extension(vsx::strip_extension(names.source) + suffix, "cpp");
    names.child_file = opts.suffix_pm || opts.suffix_o || opts.output_name ? names.preprocessed : names.source;
    names.expanded = add_extension(vsx::strip_extension(names.child_file), "app");
    names.objects = opts.output_name ? *opts.output_name : vsx::strip_extension(names.child_file);
    return names;
}

// Whether the preprocessed file can be written where it is named: an
// existing one must be a writable file, not a directory.
bool can_write(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return true;
    return !S_ISDIR(info.st_mode) && access(path.c_str(), W_OK) == 0;
}

[[noreturn]] void refuse(preprocessor_context& ctx, msg id, const std::string& a, const std::string& b = {}) {
    ctx.refused = true;
    report(ctx, id, a, b);
    throw vsx::program_exit{1};
}

// No intermediate is written over the source, and none over a file of that
// name that kasm or kmac did not write (a C++ source beside the .dsp).
void check_intermediates(preprocessor_context& ctx, const file_names& names) {
    std::optional<file_identity> source = identity_of(names.source);
    for (const std::string* output : {&names.preprocessed, &names.expanded}) {
        std::optional<file_identity> id = identity_of(*output);
        if (!id) continue;
        if (source && *id == *source) refuse(ctx, msg::output_is_input, *output, names.source);
        if (!may_replace(*output)) refuse(ctx, msg::not_an_intermediate, *output);
        ctx.outputs.emplace_back(*output, *id);
    }
}

// Preprocesses the source into the preprocessed file, which is written whole
// when the preprocessor ends (also after errors, as the run's record) and
// not at all when writing it failed.
bool preprocess(preprocessor_context& ctx, const options& opts, const install& where, const file_names& names) {
    // The source is read as the preprocessor goes; its first piece now.
    if (!source_stream::open(names.source, ctx.level().data, ctx.level().stream)) {
        report(ctx, msg::failed_to_open, names.source);
        throw vsx::program_exit{1};
    }
    note_file_read(ctx, names.source);
    check_intermediates(ctx, names);
    if (!can_write(names.preprocessed)) {
        report(ctx, msg::failed_to_open, names.preprocessed);
        throw vsx::program_exit{1};
    }
    std::optional<vsx::output_file> out;
    try {
        out.emplace(names.preprocessed);
    } catch (const vsx::output_error&) {
        report(ctx, msg::failed_to_open, names.preprocessed);
        throw vsx::program_exit{1};
    }
    build_search_dirs(ctx, opts.include_path, where.registry, environment("TVNI"));
    struct write_failed {};
    // The output goes to the file as lines are finished, so a large output
    // is not held in memory; a write that failed stops the run at once.
    ctx.drain = [&out](std::string& text) {
        out->write(text);
        text.clear();
        if (std::ferror(out->stream())) throw write_failed{};
    };
    auto finish = [&] {
        ctx.drain = nullptr;
        out->write(ctx.output);
        ctx.output.clear();
        out->commit();
    };
    auto fail = [&](const vsx::output_error& error) {
        ctx.drain = nullptr;
        out->discard();
        report(ctx, msg::write_failed, error.what());
        throw vsx::program_exit{1};
    };
    try {
        try {
            run_preprocessor(ctx);
        } catch (const vsx::program_exit&) {
            if (ctx.refused) throw;
            finish();
            throw;
        }
        finish();
    } catch (const write_failed&) {
        try {
            out->commit();  // reports the error the write met
        } catch (const vsx::output_error& error) {
            fail(error);
        }
        fail(vsx::output_error(names.preprocessed, EIO));
    } catch (const vsx::output_error& error) {
        fail(error);
    }
    return ctx.error_count == 0;
}

// The one vector both children get; its first element is set per child.
std::vector<std::string> child_vector(const options& opts, const file_names& names,
                                      const std::vector<std::string>& extra) {
    std::vector<std::string> child = {std::string()};
    child.insert(child.end(), opts.pass_through.begin(), opts.pass_through.end());
    child.insert(child.end(), extra.begin(), extra.end());
    child.push_back("-r");
    child.push_back(names.child_file);
    if (opts.output_name) {
        child.push_back("-o");
        child.push_back(*opts.output_name);
    }
    return child;
}

// The lines of a list kmac wrote, or nothing.
std::vector<std::string> read_list(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The make rule of the module: the object files depend on the source and on
// every file the preprocessor and kmac read for it. An unwritable file fails
// the run; the object files stay.
int write_dependencies(preprocessor_context& ctx, const options& opts, const file_names& names,
                       const std::vector<std::string>& kmac_includes) {
    std::vector<std::string> prerequisites = ctx.files_read;
    for (const std::string& path : kmac_includes) {
        bool seen = false;
        for (const std::string& known : prerequisites) seen = seen || known == path;
        if (!seen) prerequisites.push_back(path);
    }
    std::string rule =
        make_rule({names.objects + ".obj", names.objects + ".cde", names.objects + ".int"}, prerequisites);
    std::string path = opts.dependency_file.value_or(names.objects + ".d");
    if (std::optional<file_identity> id = identity_of(path)) {
        for (const std::string& input : prerequisites)
            if (identity_of(input) == id) {
                report(ctx, msg::output_is_input, path, input);
                return 1;
            }
    }
    try {
        vsx::write_file_atomically(path, rule);
    } catch (const vsx::output_error& error) {
        report(ctx, msg::dependency_write_failed, error.what());
        return 1;
    }
    return 0;
}

// kmac, then unless -p kcore; the object file kcore writes decides.
int run_children(preprocessor_context& ctx, const options& opts, const install& where, const file_names& names) {
    bool gnu = opts.style == vsx::diagnostics_style::gnu;
    std::vector<std::string> kmac_extra, kcore_extra;
    if (gnu) {
        kmac_extra = {"--diagnostics=gnu", "--source=" + names.source};
        kcore_extra = {"--diagnostics=gnu"};
    }
    if (opts.warn_truncation) kcore_extra.push_back("--warn-truncation");
    // With -o the intermediates are named after the output; kcore still
    // names and lists the programmer's source.
    if (opts.output_name) kcore_extra.push_back("--source=" + names.source);
    std::optional<vsx::private_temp_dir> scratch;
    std::optional<vsx::cleanup_path> include_list;
    if (opts.dependencies && !opts.preprocess_only) {
        try {
            scratch.emplace();
        } catch (const std::runtime_error& error) {
            report(ctx, msg::dependency_write_failed, error.what());
            return 1;
        }
        include_list.emplace(scratch->file("includes"));
        kmac_extra.push_back("--include-list=" + scratch->file("includes"));
    }
    // kasm's intermediates go with it when a signal ends the run.
    vsx::cleanup_path preprocessed(names.preprocessed);
    std::optional<vsx::cleanup_path> expanded;
    if (!opts.preprocess_only) expanded.emplace(names.expanded);

    flush(ctx);
    std::vector<std::string> child = child_vector(opts, names, kmac_extra);
    child[0] = where.tool_dir + "kmac";
    if (run_child(child[0], child) != 0) {
        print_failure(ctx, text::kmac_failed);
        return failure_status;
    }
    if (opts.preprocess_only) return 0;

    std::vector<std::string> kmac_includes;
    if (scratch) kmac_includes = read_list(scratch->file("includes"));
    child = child_vector(opts, names, kcore_extra);
    child[0] = where.tool_dir + "kcore";
    if (run_child(child[0], child) != 0) {
        // A failed assembly fails, whatever object an earlier run left.
        print_failure(ctx, text::kcore_failed);
        return failure_status;
    }
    std::string object = (opts.output_name ? *opts.output_name : vsx::strip_extension(names.source)) + ".obj";
    if (!std::ifstream(object)) return failure_status;
    if (opts.dependencies) return write_dependencies(ctx, opts, names, kmac_includes);
    return 0;
}

int assemble(preprocessor_context& ctx, std::vector<std::string> args) {
    ctx.style = vsx::style_from_environment();
    // --help and --version answer before the installation is looked for, so
    // they work on a machine where TVN_DSP is not set.
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i] == "--help" || args[i] == "--version") parse_command_line(ctx, {args[0], args[i]});
    std::optional<install> where = find_install();
    if (!where) {
        print_failure(ctx, text::tvn_dsp_unset);
        return failure_status;
    }
    predefine(ctx, vsx::stamp_time());
    vsx::expand_command_files(args);
    vsx::diagnostics_style style = ctx.style;
    if (find_diagnostics_style(args, style)) ctx.style = style;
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
    ctx.level().path = names.source;
    if (!preprocess(ctx, opts, *where, names)) {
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
