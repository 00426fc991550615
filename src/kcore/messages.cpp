/*
 * Serves each message's severity and text from rows generated out of one list, messages.def, so
 * that the identifiers, levels and texts stay in step.
 */
#include "kcore/messages.hpp"

#include <array>
#include <string_view>

#include "common/message_catalogue.hpp"

namespace kcore {
namespace {

struct catalogue_row {
    msg id;
    severity level;
    std::string_view text;
};

constexpr catalogue_row catalogue_rows[] = {
#define VSX_MESSAGE(name, number, level, text) {msg::name, severity::level, text},
#include "kcore/messages.def"
#undef VSX_MESSAGE
};

const vsx::message_catalogue& catalogue() {
    // Built on the first request for a text; default_severity reads the rows directly and does not
    // need it.
    static const vsx::message_catalogue texts = [] {
        std::array<vsx::message_entry, std::size(catalogue_rows)> entries{};
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i] = {static_cast<unsigned>(catalogue_rows[i].id), catalogue_rows[i].text};
        return vsx::message_catalogue(entries);
    }();
    return texts;
}

}  // namespace

severity default_severity(msg id) {
    // A linear search; an identifier without a row counts as an error.
    for (const catalogue_row& row : catalogue_rows)
        if (row.id == id) return row.level;
    return severity::error;
}

std::string message_text(msg id) {
    return catalogue().message_text(static_cast<unsigned>(id)).value_or(std::string());
}

}  // namespace kcore
