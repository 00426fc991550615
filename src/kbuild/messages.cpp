#include "kbuild/messages.hpp"

#include "common/message_table.hpp"

namespace kbuild {
namespace {

using message_row = vsx::message_row<msg, severity>;

constexpr message_row message_rows[] = {
#define VSX_MESSAGE(name, number, kind, text) {msg::name, severity::kind, text},
#include "kbuild/messages.def"
#undef VSX_MESSAGE
};

const message_row* row_of(msg id) { return vsx::find_message_row<message_row>(message_rows, id); }

}  // namespace

severity default_severity(msg id) {
    const message_row* row = row_of(id);
    return row ? row->kind : severity::information;
}

const char* message_text(msg id) {
    const message_row* row = row_of(id);
    return row ? row->text : "";
}

}  // namespace kbuild
