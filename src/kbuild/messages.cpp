#include "kbuild/messages.hpp"

namespace kbuild {
namespace {

struct message_row {
    msg id;
    severity kind;
    const char* text;
};

constexpr message_row message_rows[] = {
#define VSX_MESSAGE(name, number, kind, text) {msg::name, severity::kind, text},
#include "kbuild/messages.def"
#undef VSX_MESSAGE
};

const message_row* row_of(msg id) {
    for (const message_row& row : message_rows)
        if (row.id == id) return &row;
    return nullptr;
}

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
