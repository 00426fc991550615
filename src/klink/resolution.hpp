#pragma once

namespace klink {

struct link_context;

// Checks module and global names for duplicates, binds every external to
// its global and collects the names nobody defines.
void resolve_globals(link_context& ctx);

// Reports every unresolved name that is not a port of the architecture;
// fatal when any was reported.
void report_unresolved(link_context& ctx);

}  // namespace klink
