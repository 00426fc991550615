#pragma once

namespace klink {

struct link_context;

// The end of every link: closes and removes what the link leaves behind,
// writes the map, and gives the exit status (2 with link errors, else 0).
int end_link(link_context& ctx);

// Removes the image, symbol file, file list and overlay outputs of a failed link.
void remove_link_outputs(link_context& ctx);

}  // namespace klink
