#pragma once

#include <cstdint>

#include "klink/link_context.hpp"

namespace klink {

// Sets the memory tops from the architecture, empties both memory-in-use
// lists and their page lists and closes them at those tops.
void reset_memory_lists(link_context& ctx);

// Places every block for run time and for every boot page, then explains
// each block that found no place.
void place_memory(link_context& ctx);

// Records a block placed after node for page index page.
void commit_block(link_context& ctx, index block, index node, int page);

// The alignment step of a circular buffer.
std::int64_t circ_step(const link_context& ctx, std::int64_t length);

// The messages for a block that found no place.
void explain_unplaced(link_context& ctx, index block, bool fixed, int page);

}  // namespace klink
