/*
 * Fills arguments into a message's text and writes finished lines to a stream with a severity
 * prefix.
 */
#include "common/tool_messages.hpp"

namespace vsx {

std::string fill_placeholders(std::string_view text, const std::vector<std::string>& args) {
    std::string line;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            // An inserted argument is not scanned again: "%s: %s" with "a%s" and "b" gives "a%s:
            // b".
            if (next < args.size()) line += args[next++];
            ++i;
        } else {
            line += text[i];
        }
    }
    return line;
}

void write_tool_message(std::FILE* out, std::string_view program, tool_severity level, std::string_view line) {
    std::string text;
    if (level != tool_severity::note) {
        text += program;
        text += level == tool_severity::warning ? ": warning: " : ": error: ";
    }
    text += line;
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace vsx
