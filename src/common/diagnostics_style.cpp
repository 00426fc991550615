/*
 * Chooses between the classic and GNU message styles, from the environment or a command-line
 * switch, and formats GNU-style message lines.
 */
#include "common/diagnostics_style.hpp"

#include <cstdlib>

namespace vsx {

diagnostics_style style_from_environment() {
    const char* value = std::getenv(diagnostics_variable);
    // The null test must come first, as a string_view cannot be built from a null pointer.
    return value && std::string_view(value) == "gnu" ? diagnostics_style::gnu : diagnostics_style::classic;
}

bool parse_diagnostics_switch(std::string_view argument, diagnostics_style& style) {
    // substr stops at the end, so an argument shorter than the switch simply compares unequal.
    // style keeps its value whenever the result is false.
    if (argument.substr(0, diagnostics_switch.size()) != diagnostics_switch) return false;
    std::string_view value = argument.substr(diagnostics_switch.size());
    if (value == "gnu") style = diagnostics_style::gnu;
    else if (value == "classic") style = diagnostics_style::classic;
    else return false;
    return true;
}

std::string gnu_message(std::string_view path, long line, long column, gnu_severity severity,
                        std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string out(path);
    if (line > 0) {
        out += ':' + std::to_string(line);
        if (column > 0) out += ':' + std::to_string(column);
    }
    out += severity == gnu_severity::error ? ": error: " : severity == gnu_severity::warning ? ": warning: " : ": note: ";
    out += text;
    out += '\n';
    return out;
}

}  // namespace vsx
