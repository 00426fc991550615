#pragma once

namespace klink {

struct link_context;

// Gives every symbol its placed address; a link with errors ends here.
void assign_addresses(link_context& ctx);

}  // namespace klink
