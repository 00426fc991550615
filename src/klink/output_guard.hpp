#pragma once

namespace klink {

struct link_context;

// Before anything is written: no output of the link may be one of its
// inputs (the same file by device and inode, or, for an output that does
// not exist yet, by canonical path). A match names both and ends the link
// with nothing written and nothing of the user's deleted.
void check_outputs_against_inputs(link_context& ctx);

}  // namespace klink
