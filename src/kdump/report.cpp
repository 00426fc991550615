#include "kdump/report.hpp"

#include "common/text_input.hpp"

namespace kdump {

void fail(message id, std::initializer_list<std::string_view> args) { vsx::throw_fault(id, args); }

std::string message_line(message id, const std::vector<std::string>& args) {
    return vsx::fill_placeholders(message_entry(id).text, args);
}

std::string shown(std::string_view line) { return vsx::printable_text(line.substr(0, 60)); }

void report(std::FILE* out, message id, const std::vector<std::string>& args) {
    vsx::write_tool_message(out, "kdump", message_entry(id).kind, message_line(id, args));
}

}  // namespace kdump
