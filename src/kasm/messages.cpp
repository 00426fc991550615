#include "kasm/messages.hpp"

#include "common/format.hpp"
#include "common/message_catalogue.hpp"

namespace kasm {
namespace {

struct message_row {
    msg id;
    severity kind;
    const char* text;
};

constexpr message_row message_rows[] = {
#define VSX_MESSAGE(name, number, kind, text) {msg::name, severity::kind, text},
#include "kasm/messages.def"
#undef VSX_MESSAGE
};

constexpr vsx::message_entry catalogue_table[] = {
#define VSX_MESSAGE(name, number, kind, text) {number, text},
#include "kasm/messages.def"
#undef VSX_MESSAGE
};

const vsx::message_catalogue& catalogue() {
    static const vsx::message_catalogue table(catalogue_table);
    return table;
}

}  // namespace

severity default_severity(msg id) {
    for (const message_row& row : message_rows)
        if (row.id == id) return row.kind;
    return severity::error;
}

std::optional<std::string> message_text(msg id) { return catalogue().message_text(static_cast<unsigned>(id)); }

std::string usage_text(const std::string& program) {
    std::string out = vsx::format_text(message_text(msg::usage_first).value_or("").c_str(), program.c_str());
    for (const message_row& row : message_rows)
        if (row.kind == severity::usage && row.id != msg::usage_first) out += message_text(row.id).value_or("");
    return out;
}

}  // namespace kasm
