/*
 * Builds kmac's message table from messages.def and answers lookups of a message's text and
 * severity. The table passes through the shared catalogue once, on the first lookup, and is kept
 * from then on; a slot list leads from an id to its place in two parallel lists.
 */
#include "kmac/messages.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/message_catalogue.hpp"
#include "common/message_table.hpp"

namespace kmac {
namespace {

using message_row = vsx::message_row<msg, severity>;

constexpr message_row message_rows[] = {
#define VSX_MESSAGE(name, number, kind, text) {msg::name, severity::kind, text},
#include "kmac/messages.def"
#undef VSX_MESSAGE
};

// The texts with their line ends, looked up once through the shared
// catalogue so that its length rule applies.
struct finished_catalogue {
    std::vector<std::string> texts;
    std::vector<severity> kinds;
    std::vector<std::size_t> slot;  // id -> index, or npos

    finished_catalogue() {
        std::size_t highest = 0;
        for (const message_row& row : message_rows)
            highest = std::max<std::size_t>(highest, static_cast<unsigned>(row.id));
        vsx::message_catalogue catalogue(vsx::catalogue_entries<message_row>(message_rows));
        // Ids may have gaps, which stay npos. With only ids 3 and 7 the list has 8 entries, and
        // slots 3 and 7 hold 0 and 1.
        slot.assign(highest + 1, std::string::npos);
        for (const message_row& row : message_rows) {
            slot[static_cast<unsigned>(row.id)] = texts.size();
            texts.push_back(catalogue.message_text(static_cast<unsigned>(row.id)).value_or(""));
            kinds.push_back(row.kind);
        }
    }
};

const finished_catalogue& finished() {
    static const finished_catalogue catalogue;
    return catalogue;
}

std::size_t slot_of(msg id) { return finished().slot[static_cast<unsigned>(id)]; }

}  // namespace

severity default_severity(msg id) { return finished().kinds[slot_of(id)]; }

const char* message_text(msg id) { return finished().texts[slot_of(id)].c_str(); }

}  // namespace kmac
