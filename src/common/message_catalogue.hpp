#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vsx {

struct message_entry {
    unsigned id;
    std::string_view text;
};

// A program's numbered message texts. Each program keeps one table of
// message_entry in its own subsystem and looks its texts up through this.
class message_catalogue {
public:
    explicit message_catalogue(std::span<const message_entry> entries);

    // The text with a line end appended, cut to the catalogue's 198
    // characters first; nothing for a number the catalogue does not hold.
    std::optional<std::string> message_text(unsigned id) const;

    static constexpr std::size_t max_text_length = 198;

private:
    std::unordered_map<unsigned, std::string_view> texts_;
};

}  // namespace vsx
