#include "klib/report.hpp"

namespace klib {

void fail(message id, std::initializer_list<std::string_view> args) { vsx::throw_fault(id, args); }

std::string message_line(message id, const std::vector<std::string>& args) {
    return vsx::fill_placeholders(message_entry(id).text, args);
}

void report(std::FILE* out, message id, const std::vector<std::string>& args) {
    vsx::write_tool_message(out, "klib", message_entry(id).kind, message_line(id, args));
}

}  // namespace klib
