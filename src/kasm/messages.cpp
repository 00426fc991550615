#include "kasm/messages.hpp"

#include "common/format.hpp"
#include "common/message_catalogue.hpp"
#include "common/message_table.hpp"

namespace kasm {
namespace {

using message_row = vsx::message_row<msg, severity>;

constexpr message_row message_rows[] = {
#define VSX_MESSAGE(name, number, kind, text) {msg::name, severity::kind, text},
#include "kasm/messages.def"
#undef VSX_MESSAGE
};

const vsx::message_catalogue& catalogue() {
    static const vsx::message_catalogue table(vsx::catalogue_entries<message_row>(message_rows));
    return table;
}

}  // namespace

severity default_severity(msg id) {
    const message_row* row = vsx::find_message_row<message_row>(message_rows, id);
    return row ? row->kind : severity::error;
}

std::optional<std::string> message_text(msg id) { return catalogue().message_text(static_cast<unsigned>(id)); }

std::string usage_text(const std::string& program) {
    std::string out = vsx::format_text(message_text(msg::usage_first).value_or("").c_str(), program.c_str());
    for (const message_row& row : message_rows)
        if (row.kind == severity::usage && row.id != msg::usage_first) out += message_text(row.id).value_or("");
    return out;
}

}  // namespace kasm
