#pragma once

#include <optional>
#include <string_view>

namespace kbuild {

// One processor statement: its keyword, the record it writes and the
// properties the checks use.
struct processor_model {
    std::string_view keyword;
    std::string_view record;
    unsigned model_class;
    bool wide;
    bool placement;
};

// The model of a processor keyword (upper case); nothing for other words.
std::optional<processor_model> find_processor(std::string_view keyword);

}  // namespace kbuild
