#pragma once

namespace klink {

struct link_context;

// The files a link sets up before it reads anything: the old symbol file of
// a single link is deleted, the map is created (from then on messages are
// copied into it), and the libraries are opened.
void open_link_files(link_context& ctx);

}  // namespace klink
