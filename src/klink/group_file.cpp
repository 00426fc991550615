#include "klink/group_file.hpp"

#include <cstdlib>
#include <string_view>

#include "common/format.hpp"
#include "common/name_rules.hpp"
#include "klink/link_context.hpp"
#include "klink/report.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

constexpr std::size_t piece_limit = 255;
constexpr std::size_t file_name_limit = 127;
constexpr std::size_t overlay_switch_length = 8;

enum class group_switch {
    architecture, c_run_time, end, executable, gcc, symbol_file, object_directories, libraries, math_library,
    pm_stack, pm_overlay, paging, rom, old_extensions, heap, user, quiet_external, map, dm_overlay,
};

struct switch_entry {
    std::string_view lower;
    std::string_view upper;
    group_switch what;
};

// Compared by their leading characters in this order, so that the longer
// switches come before the ones they begin with.
constexpr switch_entry switch_table[] = {
    {"-a", "-A", group_switch::architecture},
    {"-c", "-C", group_switch::c_run_time},
    {"-end", "-END", group_switch::end},
    {"-e", "-E", group_switch::executable},
    {"-gcc", "-GCC", group_switch::gcc},
    {"-g", "-G", group_switch::symbol_file},
    {"-libobj", "-LIBOBJ", group_switch::object_directories},
    {"-lib", "-LIB", group_switch::libraries},
    {"-lm", "-LM", group_switch::math_library},
    {"-pmstack", "-PMSTACK", group_switch::pm_stack},
    {"-pmovlay", "-PMOVLAY", group_switch::pm_overlay},
    {"-p", "-P", group_switch::paging},
    {"-rom", "-ROM", group_switch::rom},
    {"-oldext", "-OLDEXT", group_switch::old_extensions},
    {"-s", "-S", group_switch::heap},
    {"-user", "-USER", group_switch::user},
    {"-w", "-W", group_switch::quiet_external},
    {"-x", "-X", group_switch::map},
    {"-dmovlay", "-DMOVLAY", group_switch::dm_overlay},
};

const switch_entry* find_switch(std::string_view line) {
    for (const switch_entry& entry : switch_table)
        if (line.starts_with(entry.lower) || line.starts_with(entry.upper)) return &entry;
    return nullptr;
}

// The rest of the line after the switch and its blanks.
std::string switch_value(std::string_view line, std::size_t switch_length) {
    std::string_view rest = line.substr(switch_length);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    return std::string(up_to_control(rest));
}

long decimal_after_switch(std::string_view line) {
    std::string text(up_to_control(line.substr(overlay_switch_length)));
    return std::strtol(text.c_str(), nullptr, 10);
}

class group_reader {
public:
    group_reader(link_context& ctx, std::FILE* file) : ctx_(ctx), file_(file) {}

    std::vector<group_record> run() {
        std::string piece;
        while (read_piece(file_, piece_limit, piece)) {
            std::string_view line(piece);
            while (!line.empty() && static_cast<unsigned char>(line.front()) <= 32) line.remove_prefix(1);
            if (line.empty() || line.front() == '\r' || line.front() == '\n') continue;
            if (line.front() == '-')
                take_switch(line);
            else
                take_file(line);
        }
        return std::move(groups_);
    }

private:
    [[noreturn]] void unsupported(const std::string& text) {
        stop_program(ctx_, vsx::format_text("FATAL ERROR -- unsupported switch in group file %s\n", text.c_str()));
    }

    void take_file(std::string_view line) {
        if (current_.files.size() >= max_group_files) stop_with_too_many_files(ctx_, max_group_files);
        std::string_view name = up_to_control(line);
        // Blanks after the name are not part of it.
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        current_.files.emplace_back(name.substr(0, file_name_limit));
    }

    void take_switch(std::string_view line) {
        const switch_entry* entry = find_switch(line);
        if (!entry) unsupported(std::string(up_to_control(line)));
        std::string value = switch_value(line, entry->lower.size());
        group_record& g = current_;
        switch (entry->what) {
        case group_switch::architecture:
            g.architecture = vsx::has_extension(value) ? value : value + ".ach";
            break;
        case group_switch::c_run_time:
            g.c_run_time = true;
            report(ctx_, msg::obsolete_switch, {"-c"});
            break;
        case group_switch::end:
            end_group();
            break;
        case group_switch::executable: {
            g.executable = vsx::has_extension(value) ? value : value + ".exe";
            std::string base = vsx::strip_known_extension(g.executable);
            g.symbol = base + ".sym";
            g.map_name = base + ".map";
            g.secondary_symbol = base + ".fsl";
            break;
        }
        case group_switch::gcc: g.gcc = true; break;
        case group_switch::symbol_file: g.symbol_file = true; break;
        case group_switch::object_directories: g.object_directories = true; break;
        case group_switch::libraries:
            g.libraries = true;
            g.standard_library = true;
            break;
        case group_switch::math_library: g.math_library = true; break;
        case group_switch::pm_stack:
            g.pm_stack = true;
            report(ctx_, msg::obsolete_switch, {"-pmstack"});
            break;
        case group_switch::pm_overlay:
            g.page_kind = overlay_page_kind::pm;
            g.overlay_page = decimal_after_switch(line);
            break;
        case group_switch::paging: g.paging = true; break;
        case group_switch::rom: g.rom = true; break;
        case group_switch::old_extensions: g.old_extensions = true; break;
        case group_switch::heap:
            if (!value.empty()) g.heap_size = std::strtol(value.c_str(), nullptr, 0);
            report(ctx_, msg::obsolete_switch, {"-s"});
            break;
        case group_switch::user:
            if (!value.empty()) {
                g.user_library = value;
                g.user_library_count = 1;
                g.libraries = true;
            }
            break;
        case group_switch::quiet_external: g.quiet_external = true; break;
        case group_switch::map: g.map = true; break;
        case group_switch::dm_overlay:
            g.page_kind = overlay_page_kind::dm;
            g.overlay_page = decimal_after_switch(line);
            break;
        }
    }

    void end_group() {
        if (groups_.size() >= max_groups)
            report_text(ctx_, severity::fatal, "Maximum number of groups (%d) exceeded\n",
                        {static_cast<int>(max_groups)});
        groups_.push_back(std::move(current_));
        current_ = group_record{};
    }

    link_context& ctx_;
    std::FILE* file_;
    std::vector<group_record> groups_;
    group_record current_;
};

}  // namespace

std::vector<group_record> read_group_file(link_context& ctx, const std::string& name) {
    // The file closes on every way out, the fatal ones included.
    vsx::file_handle file(std::fopen(name.c_str(), "r"));
    if (!file) report(ctx, msg::cannot_open_file, {name});
    return group_reader(ctx, file.get()).run();
}

}  // namespace klink
