/*
 * Finds the launcher's message formats by a linear search of a small table. The %s places in each
 * row must match, in number and order, what callers hand to report.
 */
#include "launcher/messages.hpp"

namespace launcher {
namespace {

struct message_row {
    message id;
    const char* text;
};

constexpr message_row message_table[] = {
    {message::no_own_path, "%s: cannot find its own executable: %s\n"},
    {message::broken_install, "%s: broken installation: %s is missing\n"},
    {message::cannot_run, "%s: cannot run %s: %s\n"},
};

}  // namespace

// An id without a row gives an empty text, not null.
const char* message_text(message id) {
    for (const message_row& row : message_table)
        if (row.id == id) return row.text;
    return "";
}

}  // namespace launcher
