#pragma once

namespace klink {

struct link_context;

// Pulls library members into the link until nothing more resolves.
void search_libraries(link_context& ctx);

}  // namespace klink
