/*
 * Turns the argument vector into an options value in one left-to-right pass, reporting and
 * defining symbols through the preprocessor context on the way. An argument without a leading dash
 * is a file name; the others go to long_switch first and then to the prefix table, and a switch
 * with a separate operand consumes it by moving the loop index on. Runs that must stop leave by
 * throwing vsx::program_exit, so no options come back from them. find_diagnostics_style makes its
 * own pass over the same arguments without needing a context, which lets it run first.
 */
#include "kasm/command_line.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "kasm/messages.hpp"
#include "kasm/report.hpp"
#include "kasm/scanner.hpp"
#include "kasm/symbols.hpp"
#include "common/banner.hpp"
#include "common/format.hpp"
#include "common/name_rules.hpp"
#include "common/program_exit.hpp"

namespace kasm {
namespace {

enum class switch_kind {
    cp,
    listing,
    preprocess_only,
    no_listing,
    no_semantics,
    include_levels,
    include_path,
    macro_levels,
    output_name,
    suffix_pm,
    suffix_o,
    define_symbol,
    case_sensitive,
    processor,
    help,
};

// Unused places in forms are empty views, which find_switch has to skip because an empty prefix
// would match any name. Case counts: -Cp misses the cp row and is taken further down by C, as
// case_sensitive.
struct switch_row {
    std::string_view forms[4];
    switch_kind kind;
};

// Matched by prefix, first row first, so the order decides: -cp before -c.
constexpr switch_row switch_table[] = {
    {{"cp", "CP"}, switch_kind::cp},
    {{"l", "L"}, switch_kind::listing},
    {{"p", "P"}, switch_kind::preprocess_only},
    {{"n", "N"}, switch_kind::no_listing},
    {{"s", "S"}, switch_kind::no_semantics},
    {{"i", "I"}, switch_kind::include_levels},
    {{"ui", "UI"}, switch_kind::include_path},
    {{"m", "M"}, switch_kind::macro_levels},
    {{"o", "O"}, switch_kind::output_name},
    {{"gp", "GP"}, switch_kind::suffix_pm},
    {{"go", "GO"}, switch_kind::suffix_o},
    {{"d", "D"}, switch_kind::define_symbol},
    {{"c", "C"}, switch_kind::case_sensitive},
    {{"5601", "5689", "5611"}, switch_kind::processor},
    {{"h", "H", "help", "HELP"}, switch_kind::help},
};

// An inclusive limit: a name of 126 characters passes, one of 127 ends the run.
constexpr std::size_t max_file_argument = 126;

// Text after the matched form plays no part, so -listing finds the l row. A lone "-" gives an
// empty name, which matches no form and yields null.
const switch_row* find_switch(std::string_view name) {
    for (const switch_row& row : switch_table)
        for (std::string_view form : row.forms)
            if (!form.empty() && name.substr(0, form.size()) == form) return &row;
    return nullptr;
}

bool begins_with_digit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

// Folds A to Z alone, whatever the locale; other bytes must be equal.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Leaves by the exception, so callers need no return after it. The status stays 0 when help was
// asked for and is 1 when an argument was wrong.
[[noreturn]] void usage(preprocessor_context& ctx, const std::string& program, int status = 0) {
    print_text(ctx, banner_text());
    print_text(ctx, usage_text(program));
    throw vsx::program_exit{status};
}

// The long switches and the make-style dependency switches, which are read
// before the table (whose prefix match would take -MD for -m). Gives false
// for an argument that is none of them.
bool long_switch(preprocessor_context& ctx, const std::vector<std::string>& args, std::size_t& i,
                 const std::string& program, options& opts) {
    const std::string& arg = args[i];
    if (arg == "--help") usage(ctx, program);
    if (arg == "--version") {
        print_text(ctx, banner_text());
        throw vsx::program_exit{0};
    }
    if (arg.rfind(vsx::diagnostics_switch, 0) == 0) {
        if (!vsx::parse_diagnostics_switch(arg, opts.style)) usage(ctx, program, 1);
        return true;
    }
    if (arg == "--warn-truncation") {
        opts.warn_truncation = true;
        return true;
    }
    if (arg == "-MD") {
        opts.dependencies = true;
        return true;
    }
    // Both -MFout.d and -MF out.d name the file. The second form advances i, the caller's own loop
    // index, so that the name is not read again as a source.
    if (arg.rfind("-MF", 0) == 0) {
        if (arg.size() > 3) {
            opts.dependency_file = arg.substr(3);
        } else {
            if (i + 1 >= args.size() || args[i + 1].empty()) usage(ctx, program, 1);
            opts.dependency_file = args[++i];
        }
        opts.dependencies = true;
        return true;
    }
    return false;
}

}  // namespace

std::string banner_text() {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    if (!out) return {};
    vsx::print_banner(out, vsx::tool_version("VSX-5630 Family Assembler Driver", "2.3"));
    // Closing the stream brings data and size up to date, so it must come before the copy; the
    // buffer is then ours to free.
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
}

// A dot ahead of the file part belongs to a directory and does not count. With extension "asm",
// prog.ASM is returned unchanged and prog.v2 becomes prog.v2.asm.
std::string add_extension(const std::string& name, const std::string& extension) {
    std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot >= vsx::file_part_start(name) &&
        same_ignoring_case(std::string_view(name).substr(dot + 1), extension))
        return name;
    return name + (extension.find('.') == std::string::npos ? "." : "") + extension;
}

// The environment gives the starting style and a later switch overrides an earlier one; the scan
// stops at the first value that does not parse.
bool find_diagnostics_style(const std::vector<std::string>& args, vsx::diagnostics_style& style) {
    style = vsx::style_from_environment();
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i].rfind(vsx::diagnostics_switch, 0) == 0 && !vsx::parse_diagnostics_switch(args[i], style))
            return false;
    return true;
}

options parse_command_line(preprocessor_context& ctx, const std::vector<std::string>& args) {
    options opts;
    opts.style = ctx.style;
    const std::string program = args.empty() ? std::string("kasm") : args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.empty() || arg[0] != '-') {
            // Tested before the check for a second name, so an over-long surplus name also ends
            // the run, while a short one is just reported and the first source kept.
            if (arg.size() > max_file_argument) {
                report(ctx, msg::filename_too_long, arg);
                throw vsx::program_exit{1};
            }
            if (opts.source)
                report(ctx, msg::file_given);
            else
                opts.source = arg;
            continue;
        }
        if (long_switch(ctx, args, i, program, opts)) continue;
        std::string_view name = std::string_view(arg).substr(1);
        const switch_row* row = find_switch(name);
        if (!row) {
            report(ctx, msg::unknown_switch, std::string(name));
            report(ctx, msg::type_for_usage, "kasm -h");
            throw vsx::program_exit{1};
        }
        switch (row->kind) {
        case switch_kind::cp: break;
        case switch_kind::preprocess_only: opts.preprocess_only = true; break;
        case switch_kind::listing:
        case switch_kind::no_listing:
        case switch_kind::no_semantics:
        case switch_kind::case_sensitive:
        case switch_kind::processor: opts.pass_through.push_back(arg); break;
        case switch_kind::include_levels:
        case switch_kind::macro_levels:
            opts.pass_through.push_back(arg);
            // The count is optional and may stand apart: -m 5 forwards "-m" and "5" as two
            // arguments, in that order. Anything not starting with a digit is left for the next
            // turn of the loop.
            if (i + 1 < args.size() && begins_with_digit(args[i + 1])) opts.pass_through.push_back(args[++i]);
            break;
        // The path is attached, so -UIinc gives "inc". The first one wins; a repeat is reported
        // with the path already held.
        case switch_kind::include_path:
            if (opts.include_path)
                report(ctx, msg::include_path_given, *opts.include_path);
            else
                opts.include_path = arg.substr(3);
            break;
        case switch_kind::output_name:
            if (i + 1 < args.size()) opts.output_name = args[++i];
            break;
        case switch_kind::suffix_pm: opts.suffix_pm = true; break;
        case switch_kind::suffix_o: opts.suffix_o = true; break;
        // Builds the text that would follow #define: -dSIZE=4 becomes "SIZE 4". Just the first "="
        // is replaced, so -dA=B=C defines A as "B=C". As in run_directive, blanks and comments are
        // skipped before define is called.
        case switch_kind::define_symbol: {
            std::string operand = arg.substr(2);
            if (std::size_t eq = operand.find('='); eq != std::string::npos) operand[eq] = ' ';
            text16 t = widen(operand);
            std::size_t pos = 0;
            skip_blanks_and_comments(ctx, t, pos);
            define(ctx, t, pos);
            // A comment left open in a -D text does not reach the source.
            ctx.comment = comment_state{};
            break;
        }
        case switch_kind::help: usage(ctx, program);
        }
    }
    return opts;
}

}  // namespace kasm
