#include "kmac/command_line.hpp"

#include <optional>
#include <string_view>

#include "common/name_rules.hpp"

namespace kmac {
namespace {

command_line usage(int status) {
    command_line line;
    line.show_usage = true;
    line.usage_status = status;
    return line;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto folded = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i])) return false;
    return true;
}

// name with the extension added, unless its file part already ends in that
// extension in any case.
std::string with_extension(std::string name, std::string_view extension) {
    std::size_t file_start = vsx::file_part_start(name);
    std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot >= file_start &&
        same_ignoring_case(std::string_view(name).substr(dot + 1), extension))
        return name;
    name += '.';
    name += extension;
    return name;
}

}  // namespace

// The value of a "--name=value" argument, or nothing.
std::optional<std::string> long_value(const std::string& arg, std::string_view name) {
    if (arg.size() <= name.size() || arg.compare(0, name.size(), name) != 0) return std::nullopt;
    return arg.substr(name.size());
}

command_line read_command_line(const std::vector<std::string>& args) {
    if (args.size() <= 1) return usage(0);
    command_line line;
    line.style = vsx::style_from_environment();
    bool have_file = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") return usage(0);
        if (arg == "--version") {
            command_line version;
            version.show_version = true;
            return version;
        }
        if (arg.rfind(vsx::diagnostics_switch, 0) == 0) {
            if (!vsx::parse_diagnostics_switch(arg, line.style)) return usage(1);
            continue;
        }
        if (auto source = long_value(arg, "--source=")) {
            line.source = *source;
            continue;
        }
        if (auto list = long_value(arg, "--include-list=")) {
            line.include_list = *list;
            continue;
        }
        if (arg.empty() || arg[0] != '-') {
            if (have_file) return usage(1);
            line.file = arg;
            have_file = true;
            continue;
        }
        bool next_is_level = i + 1 < args.size() && args[i + 1][0] >= '0' && args[i + 1][0] <= '9';
        switch (arg.size() > 1 ? arg[1] : '\0') {
            case '5':
            case 'l':
            case 'L':
            case 'n':
            case 'N':
            case 'p':
            case 'P':
            case 's':
            case 'S': break;
            case 'c':
            case 'C': line.case_sensitive = true; break;
            case 'i':
            case 'I':
            case 'm':
            case 'M':
                if (next_is_level) ++i;
                break;
            case 'o':
            case 'O':
                if (i + 1 < args.size()) ++i;
                break;
            case 'r': line.remove_input = true; break;
            default: return usage(1);
        }
    }
    if (!have_file) return usage(1);
    return line;
}

std::string input_file_name(const std::string& file) { return with_extension(vsx::strip_extension(file), "cpp"); }

std::string output_file_name(const std::string& file) { return with_extension(vsx::strip_extension(file), "app"); }

}  // namespace kmac
