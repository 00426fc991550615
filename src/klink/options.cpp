/*
 * Turns the words of one command line into the settings, output names, overlay tables, library
 * search path and file table of the link context. start_command_line stores the words in
 * ctx.command, and the readers after it take their options from that one object.
 * read_flags_and_names resets the settings, names and overlay tables, so it has to come before the
 * readers that fill them. The object files come last: their number is what remains once the words
 * used by options, the executables and the overlay specifications are subtracted. The executable
 * count travels from one step to the other in ctx.command.
 */
#include "klink/options.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "common/banner.hpp"
#include "common/format.hpp"
#include "common/name_rules.hpp"
#include "common/program_exit.hpp"
#include "klink/driver.hpp"
#include "klink/exe_inputs.hpp"
#include "klink/library_files.hpp"
#include "klink/link_context.hpp"
#include "klink/overlays.hpp"
#include "klink/report.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

// A longer file name on the command line is reported, while a longer one in a list file is cut to
// max_list_name without a message.
constexpr std::size_t max_name_length = 256;
constexpr std::size_t max_list_name = 255;
constexpr std::size_t max_checksum_type = 32;
// The -e value fills a name of 128 characters; the base leaves room for the extension.
constexpr int max_target_length = 128;
// 123 characters and the four of ".exe" make 127, the longest name that stays below
// max_target_length.
constexpr int max_target_base = 123;

}  // namespace

void print_usage(link_context& ctx) {
    vsx::print_banner(ctx.out, vsx::tool_version("VSX-5630 Family Linker", "3.2"));
    vsx::print_to(ctx.out,
                  "Usage: %s ( (-i file)|(file1 [file2...]\n [(filen,filem,...):#[[:s=segname]|[:m=PM|DM]][:l=type]])\n"
                  " [-e target] [-a arch] [-user library] [-dir path] [-ovlload type]\n [-dmovlay # | -pmovlay #]"
                  " [-lib -g -rom -dryrun -old -x -p -gcc]\n [f1.exe f2.exe ... fn.exe]) | ( -group file) | ( @file)\n",
                  ctx.program_name.c_str());
    // The lines come out in the order of this list. The @file line is fixed text, not a message,
    // so the message lines are split in two calls around it.
    print_usage_lines(ctx, {msg::usage_list_file, msg::usage_target, msg::usage_architecture,
                            msg::usage_user_library, msg::usage_directory, msg::usage_standard_library,
                            msg::usage_symbol_table, msg::usage_rom, msg::usage_dry_run, msg::usage_old_symbols,
                            msg::usage_map, msg::usage_paging, msg::usage_gcc, msg::usage_group,
                            msg::usage_pm_overlay_page, msg::usage_dm_overlay_page, msg::usage_executable_input});
    std::fputs(" @file        :  file contains linker command, one option or file or overlay spec per line\n", ctx.out);
    print_usage_lines(ctx, {msg::usage_overlay_files, msg::usage_overlay_region, msg::usage_overlay_segment,
                            msg::usage_overlay_memory, msg::usage_overlay_load_type, msg::usage_overlay_default_load,
                            msg::usage_overlay_checksum, msg::usage_overlay_file});
}

// print_usage prints the same banner from its own copy of the tool name and version, so a change
// here has to be made there too.
void print_version(link_context& ctx) {
    vsx::print_banner(ctx.out, vsx::tool_version("VSX-5630 Family Linker", "3.2"));
}

namespace {

// Options that need a value change nothing when it is absent, as each tests both the option and
// its value. Reports for obsolete switches come out before the usage text when -h is given as
// well, because the help test stands after them.
void read_flags(link_context& ctx, command_words& words) {
    link_settings& s = ctx.settings;
    if (words.flag("-old")) s.old_symbols = true;
    if (words.flag("-lm")) s.math_library = true;
    if (words.flag("-gcc")) s.gcc = true;
    if (words.flag("-g")) s.symbol_file = true;
    if (words.flag("-p")) s.paging = true;
    // The switch works in reverse: its presence clears a setting, where the other flags here set
    // one.
    if (words.flag("-dryrun")) s.write_executable = false;
    if (auto load = words.valued("-load"); load && load->value) {
        s.edit_architecture = true;
        // Only the part before the first dot of the file name is kept, so "chip.v2.ach" gives
        // "chip.ach".
        s.edit_architecture_name = base_before_first_dot(*load->value) + ".ach";
    }
    words.flag("-b");  // accepted; nothing in the link depends on it
    if (words.flag("-x")) s.map = true;
    if (words.flag("--memory-usage")) s.memory_usage = true;
    if (words.flag("-pmstack")) {
        s.pm_stack = true;
        report(ctx, msg::obsolete_switch, {"-pmstack"});
    }
    if (words.flag("-rom")) s.rom = true;
    if (words.flag("-meither")) s.either = true;
    if (words.flag("-c")) {
        s.c_run_time = true;
        report(ctx, msg::obsolete_switch, {"-c"});
    }
    if (words.flag("-w")) s.quiet_external = true;
    if (words.flag("-oldext")) s.old_extensions = true;
    if (words.flag("-lib")) {
        s.libraries = true;
        s.standard_library = true;
    }
    if (words.flag("-libobj")) s.object_directories = true;
    // Adding the two results asks for both words every time; with || a "-h" would leave "-help"
    // unasked.
    if (words.flag("-h") + words.flag("-help") > 0) {
        print_usage(ctx);
        // Help ends the run by exception with exit code 0, so no later option is read and no file
        // is taken.
        throw vsx::program_exit{0};
    }
    if (auto relocation = words.valued("-f"); relocation && relocation->value) {
        s.relocation_file = true;
        s.relocation_base = base_before_first_dot(*relocation->value);
    }
    if (auto checksum = words.valued("-ovlcheck"); checksum && checksum->value)
        s.overlay_checksum = checksum->value->substr(0, max_checksum_type);
}

// The executable, map and symbol names and the display name from -e.
void derive_names(link_context& ctx, const std::optional<valued_option>& target) {
    // The base feeds the map and symbol names, the full value the display name. With "out.exe" the
    // base is "out" and the map "out.map"; with "out.v2" the extension is not recognized, so the
    // executable becomes "out.v2.exe" and the map "out.v2.map". Without a value for -e, all names
    // build on "563x".
    link_names& n = ctx.names;
    std::string value = "563x";
    std::string base = "563x";
    n.executable = "563x.exe";
    if (target && target->value) {
        value = *target->value;
        if (value.size() >= static_cast<std::size_t>(max_target_length))
            report(ctx, msg::file_name_too_long, {max_target_length, value});
        // The last dot counts here, unlike in base_before_first_dot, so "a.b.exe" keeps the base
        // "a.b".
        std::size_t dot = value.rfind('.');
        bool has_exe = dot != std::string::npos &&
                       (value.compare(dot, 4, ".exe") == 0 || value.compare(dot, 4, ".EXE") == 0);
        base = has_exe ? value.substr(0, dot) : value;
        n.executable = has_exe ? value : value + ".exe";
        // Needed beside the check of the whole value: a name of 125 characters without extension
        // passes that one, but grows to 129 with ".exe".
        if (base.size() > static_cast<std::size_t>(max_target_base))
            report(ctx, msg::file_name_too_long, {max_target_base, base});
    }
    n.map = base + ".map";
    n.symbol = base + ".sym";
    n.secondary_symbol = base + ".fsl";
    n.display = value;
}

// boot_pages is a bit mask of the form read_list_file builds; files named on the command line pass
// 0.
void add_file(link_context& ctx, std::string name, std::uint32_t boot_pages) {
    if (ctx.file_table.size() >= max_files) report(ctx, msg::too_many_files, {static_cast<int>(max_files)});
    ctx.file_table.push_back(file_entry{std::move(name), boot_pages});
}

void read_list_file(link_context& ctx, const std::string& list_name) {
    std::ifstream in(list_name, std::ios::binary);
    if (!in) report(ctx, msg::cannot_open_list_file, {list_name});
    std::string line;
    while (std::getline(in, line)) {
        if (ctx.file_table.size() >= max_files)
            report(ctx, msg::too_many_listed_files, {list_name, static_cast<int>(max_files)});
        list_line entry = parse_list_line(line);
        // A line without a name, such as an empty one, ends the list: the lines after it are not
        // read.
        if (!entry.name) break;
        std::uint32_t pages = 0;
        if (entry.boot_page) {
            // Page 3 gives the mask 8. A shift by 32 or more is undefined for a 32-bit value, so
            // such a page leaves the mask at 0, though paging is still turned on.
            if (*entry.boot_page < 32) pages = std::uint32_t{1} << *entry.boot_page;
            ctx.settings.paging = true;
        }
        ctx.file_table.push_back(file_entry{*entry.name, pages});
    }
}

// Works by counting, not by marking words: the object files are the first words, as many as remain
// after the subtraction. With six words, two of them used by options, the window is 4; one
// executable and one overlay specification leave 2, so words 0 and 1 are the object files.
void take_command_line_files(link_context& ctx, const command_words& words, std::size_t exe_count) {
    const std::vector<std::string>& all = words.words();
    // Object files, then executables, then overlay specifications: the
    // specifications are looked for among all the words before the options,
    // so that executables ahead of them do not hide them.
    std::size_t window = all.size() > words.used() ? all.size() - words.used() : 0;
    std::size_t specifications = 0;
    for (std::size_t i = 0; i < window; ++i) {
        if (!is_overlay_specification(all[i])) continue;
        ovl_check_argument(ctx, all[i]);
        ++specifications;
    }
    std::size_t taken = exe_count + specifications;
    // The counts are unsigned, so the comparison keeps the difference from wrapping round when
    // more is taken than the window holds.
    std::size_t remaining = window > taken ? window - taken : 0;

    std::size_t lowest = words.lowest_position();
    // An option stands among the words counted as files. With 4 remaining and a lowest position of
    // 3, the first 2 words are kept and 2 are reported as ignored. The position must be at least
    // 1, or lowest - 1 would wrap round.
    if (lowest <= remaining) {
        report(ctx, msg::malformed_command);
        report(ctx, msg::file_names_ignored,
               {static_cast<long long>(remaining - (lowest - 1)), static_cast<long long>(lowest - 1)});
        remaining = lowest - 1;
    }

    std::size_t stored = 0;
    for (std::size_t i = 0; i < remaining; ++i) {
        const std::string& word = all[i];
        if (word.empty()) {
            report(ctx, msg::empty_file_name);
            continue;
        }
        if (word.size() > max_name_length) report(ctx, msg::file_name_too_long, {static_cast<int>(max_name_length), word});
        add_file(ctx, word, 0);
        ++stored;
    }
    // Empty words are the ones that make stored fall behind; they were skipped above and are
    // counted here as ignored.
    if (stored < remaining)
        report(ctx, msg::file_names_ignored,
               {static_cast<long long>(remaining - stored), static_cast<long long>(stored)});
}

}  // namespace

// The search starts at the file part, so a dot in a directory name does not cut the path. Without
// a dot, find gives npos and substr returns the whole name.
std::string base_before_first_dot(std::string_view name) {
    std::size_t start = vsx::file_part_start(name);
    std::size_t dot = name.find('.', start);
    return std::string(name.substr(0, dot));
}

// Quotes are dropped before anything is measured. The name runs to the first character outside 32
// to 127, so a blank belongs to the name and a tab or carriage return ends it. A line "main.obj",
// tab, "b3" gives that name and boot page 3; with a blank instead of the tab, the whole line would
// be the name.
list_line parse_list_line(std::string_view raw) {
    std::string line;
    for (char c : raw)
        if (c != '"') line += c;
    auto in_range = [](char c) {
        // Where char is signed, bytes above 127 would be negative; the cast gives them their true
        // code.
        auto code = static_cast<unsigned char>(c);
        return code >= 32 && code <= 127;
    };
    std::size_t end = 0;
    while (end < line.size() && in_range(line[end])) ++end;
    list_line result;
    if (end == 0) return result;
    result.name = line.substr(0, std::min(end, max_list_name));
    // The rest starts where the name ended, not where it was cut, so the tail of an overlong name
    // is never searched for the page mark.
    std::string_view rest = std::string_view(line).substr(end);
    std::size_t mark = rest.find('b');
    if (mark == std::string_view::npos) mark = rest.find('B');
    if (mark == std::string_view::npos) return result;
    std::size_t digits = 0;
    std::uint32_t page = read_hex(rest.substr(mark + 1), &digits);
    // A mark without digits leaves boot_page unset, which differs from page 0: only a set page
    // turns paging on in read_list_file.
    if (digits > 0) result.boot_page = page;
    return result;
}

// Needs ctx.command to be set already. The file table is not among the things reset here.
void read_flags_and_names(link_context& ctx) {
    ctx.settings = link_settings{};
    ctx.names = link_names{};
    ctx.overlay_set = overlay_tables{};
    ctx.overlay_outputs.clear();
    command_words& words = ctx.command->words;

    read_flags(ctx, words);
    std::optional<valued_option> target = words.valued("-e");
    derive_names(ctx, target);

    if (words.words().empty()) {
        report(ctx, msg::needs_file_argument);
        report(ctx, msg::see_usage);
    }

    // The word that carries the -e value names the output, never an input.
    std::size_t skip_word = target ? target->value_word : static_cast<std::size_t>(-1);
    // The count is kept for take_object_files, which subtracts it from the words before the
    // options.
    ctx.command->exe_count = collect_exe_inputs(ctx, words.words(), skip_word);
}

void read_architecture_and_overlays(link_context& ctx) {
    command_words& words = ctx.command->words;
    std::optional<valued_option> arch = words.valued("-a");
    // An ".ach" anywhere in the value keeps it as written; otherwise the extension is added, so
    // "chip" becomes "chip.ach".
    if (arch && arch->value)
        ctx.names.architecture = arch->value->find(".ach") != std::string::npos ? *arch->value : *arch->value + ".ach";
    else
        ctx.names.architecture = "563x.ach";
    // -ovlload first, so that its load type applies to every overlay; then
    // each definition file.
    if (auto load_type = words.valued("-ovlload"); load_type && load_type->value) ovl_load_type(ctx, *load_type->value);
    if (auto page = words.valued("-pmovlay"); page && page->value) {
        ctx.settings.page_kind = overlay_page_kind::pm;
        ctx.settings.overlay_page = std::strtol(page->value->c_str(), nullptr, 10);
    }
    // Writes the same two fields as -pmovlay, so with both given -dmovlay wins. Text that is no
    // decimal number gives page 0.
    if (auto page = words.valued("-dmovlay"); page && page->value) {
        ctx.settings.page_kind = overlay_page_kind::dm;
        ctx.settings.overlay_page = std::strtol(page->value->c_str(), nullptr, 10);
    }
    if (auto files = words.list("-ovfile")) {
        if (files->empty()) report(ctx, msg::switch_needs_argument, {"-ovfile"});
        for (const std::string& file : *files) ovl_def_file(ctx, file);
    }
}

void read_library_options(link_context& ctx) {
    command_words& words = ctx.command->words;
    set_library_search_path(ctx);
    // The value is appended as written, with no separator added here.
    if (auto dir = words.valued("-dir"); dir && dir->value) ctx.lib_search_path += *dir->value;
    if (auto libraries = words.list("-user")) {
        if (libraries->empty()) report(ctx, msg::switch_needs_argument, {"-user"});
        add_user_libraries(ctx, *libraries);
    }
    if (auto heap = words.valued("-s")) {
        // Base 0 lets the prefix choose the number base: "0x400" is 1024 and "010" is 8. The
        // switch is reported as obsolete even without a value.
        if (heap->value) ctx.settings.heap_size = std::strtol(heap->value->c_str(), nullptr, 0);
        report(ctx, msg::obsolete_switch, {"-s"});
    }
}

// With -i the list file alone supplies the files; names on the command line are not taken, and the
// overlay specifications among them are not checked here.
void take_object_files(link_context& ctx) {
    command_words& words = ctx.command->words;
    if (auto list = words.valued("-i"))
        read_list_file(ctx, list->value.value_or(std::string()));
    else
        take_command_line_files(ctx, words, ctx.command->exe_count);
}

void parse_options(link_context& ctx, const std::vector<std::string>& args) {
    start_command_line(ctx, args);
    run_link_phases(ctx, "take_object_files");
}

// Replaces the command of an earlier call, words and executable count together. An empty args
// leaves the program name as it was.
void start_command_line(link_context& ctx, const std::vector<std::string>& args) {
    if (!args.empty()) ctx.program_name = args[0];
    ctx.command.emplace(command_line{command_words(args)});
}

}  // namespace klink
