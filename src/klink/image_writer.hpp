#pragma once

namespace klink {

struct link_context;

// Writes the executable image: the code of every module, then the
// initialisation data, each reference patched with its final address.
void write_image(link_context& ctx);

// Warns when the boot images of a page do not fit the declared boot memory.
void check_boot_pages(link_context& ctx);

}  // namespace klink
