#pragma once

#include <string_view>

namespace klink {

struct link_context;

// True when a command word is an overlay specification:
// "(f1,f2,...):#[...]" or "file:#[...]", # a number.
bool is_overlay_specification(std::string_view word);

// Matches the overlay regions to segments once the architecture is loaded.
void match_overlay_regions(link_context& ctx);

// Places the overlays into their regions after the normal placement.
void allocate_overlays(link_context& ctx);

// Writes the overlay command files and releases the overlay tables.
void finish_overlays(link_context& ctx);

}  // namespace klink
