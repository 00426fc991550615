/*
 * Turns the arguments into one options value or a request for the usage text, returning at the
 * first argument that is refused or that asks for help or the version. Arguments are read from
 * left to right, so of -l and -n the later one wins, and a diagnostics switch is applied over the
 * style taken from the environment.
 */
#include "kcore/command_line.hpp"

#include <cstdint>

#include "common/diagnostics_style.hpp"

namespace kcore {
namespace {

bool starts_with_digit(const std::string& text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

// A level number: its leading decimal digits, as a 16-bit signed value.
std::int16_t level_number(const std::string& text) {
    // Unsigned wrapping leaves the low 16 bits correct, and only those are kept: "12a" gives 12
    // and "65535" gives -1.
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10u + static_cast<std::uint32_t>(c - '0');
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu));
}

// A command line that did nothing does not report success.
constexpr int bad_command_line = 1;

}  // namespace

std::variant<options, usage_request> read_command_line(const std::vector<std::string>& args) {
    if (args.size() <= 1) return usage_request{0};
    options opts;
    opts.style = vsx::style_from_environment();
    // Switches alone leave the source name empty; the file set then looks
    // for ".dsp" and reports that it cannot be read.
    bool have_source = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.empty() || arg[0] != '-') {
            if (have_source) return usage_request{bad_command_line};
            opts.source = arg;
            have_source = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") return usage_request{0};
        if (arg == "--version") return usage_request{0, true};
        // The prefix has 9 characters; with nothing after it the argument falls through to the
        // letter switch below and is refused.
        if (arg.rfind("--source=", 0) == 0 && arg.size() > 9) {
            opts.original_source = arg.substr(9);
            continue;
        }
        if (arg == "--warn-truncation") {
            opts.warn_truncation = true;
            continue;
        }
        if (arg.rfind(vsx::diagnostics_switch, 0) == 0) {
            if (!vsx::parse_diagnostics_switch(arg, opts.style)) return usage_request{bad_command_line};
            continue;
        }
        // Outside the 5 case only this letter is looked at, so "-list" reads as -l. A lone "-"
        // gives a null and is refused.
        char letter = arg.size() > 1 ? arg[1] : '\0';
        // Every switch letter but r may be given in either case.
        if (letter >= 'A' && letter <= 'Z' && letter != 'R') letter = static_cast<char>(letter - 'A' + 'a');
        switch (letter) {
        case 'c': opts.case_sensitive = true; break;
        case 'l': opts.listing = true; break;
        case 'n': opts.listing = false; break;
        case 's': opts.no_semantic_check = true; break;
        case 'r': opts.remove_intermediate = true; break;
        case 'i':
        case 'm': {
            std::int16_t level = letter == 'i' ? -1 : 1;
            // The next argument is taken only if it starts with a digit. Without one, -i sets -1
            // and -m sets 1.
            if (i + 1 < args.size() && starts_with_digit(args[i + 1])) level = level_number(args[++i]);
            (letter == 'i' ? opts.include_level : opts.macro_level) = level;
            break;
        }
        case 'o':
            if (i + 1 >= args.size()) return usage_request{bad_command_line};
            // The name is taken as it stands, even if it begins with a dash.
            opts.output_name = args[++i];
            break;
        case '5':
            // -5689 sets the same flag as -5601, while -5611 sets both class flags.
            if (arg == "-5601" || arg == "-5689") {
                opts.class_5601 = true;
            } else if (arg == "-5611") {
                opts.class_5601 = true;
                opts.class_5611 = true;
            } else {
                return usage_request{bad_command_line};
            }
            break;
        default:
            return usage_request{bad_command_line};
        }
    }
    return opts;
}

}  // namespace kcore
