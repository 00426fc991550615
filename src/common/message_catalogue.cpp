/*
 * Maps message numbers to texts. The map holds views, so the characters behind the entries must
 * outlive the catalogue.
 */
#include "common/message_catalogue.hpp"

namespace vsx {

message_catalogue::message_catalogue(std::span<const message_entry> entries) {
    // For a repeated number emplace keeps the first text.
    for (const message_entry& entry : entries) texts_.emplace(entry.id, entry.text);
}

std::optional<std::string> message_catalogue::message_text(unsigned id) const {
    auto found = texts_.find(id);
    if (found == texts_.end()) return std::nullopt;
    // The cut comes before the line end, so a result has at most 199 characters.
    std::string text(found->second.substr(0, max_text_length));
    text += '\n';
    return text;
}

}  // namespace vsx
