/*
 * Turns the arguments into a command_line record and a source name into the paths of a run.
 * Nothing is printed or opened here; the caller acts on the fields. Arguments are read left to
 * right, and the first that asks for usage or version ends the reading.
 */
#include "kbuild/command_line.hpp"

#include "common/name_rules.hpp"

namespace kbuild {

command_line read_command_line(const std::vector<std::string>& args) {
    command_line line;
    line.style = vsx::style_from_environment();
    bool have_source = false;
    auto ask_usage = [&](int status) {
        line.usage = true;
        line.usage_status = status;
        return line;
    };
    if (args.size() < 2) return ask_usage(0);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") return ask_usage(0);
        if (arg == "--version") {
            line.version = true;
            return line;
        }
        // Comes before the letter switches, which would reject this argument at its second dash.
        if (arg.rfind(vsx::diagnostics_switch, 0) == 0) {
            if (!vsx::parse_diagnostics_switch(arg, line.style)) return ask_usage(1);
        } else if (!arg.empty() && arg[0] == '-') {
            // A lone "-" has no letters and passes without effect.
            for (std::size_t k = 1; k < arg.size(); ++k) {
                if (arg[k] != 'c' && arg[k] != 'C') return ask_usage(1);
                line.case_sensitive = true;
            }
        } else if (have_source) {
            return ask_usage(1);
        } else {
            line.source = arg;
            have_source = true;
        }
    }
    if (!have_source) return ask_usage(1);
    return line;
}

file_names name_files(std::string_view source) {
    std::size_t file_part = vsx::file_part_start(source);
    // Searching from the file part keeps directory dots out: "a.b/c.d.e" gives "a.b/c.ach".
    std::size_t dot = source.find('.', file_part);
    file_names names;
    names.source_path = std::string(source);
    if (dot == std::string_view::npos) {
        names.source_path += ".sys";
        names.architecture_path = std::string(source) + ".ach";
    } else {
        names.architecture_path = std::string(source.substr(0, dot)) + ".ach";
    }
    return names;
}

}  // namespace kbuild
