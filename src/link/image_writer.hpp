#pragma once

namespace klink {

struct link_context;

// Writes the executable image.
void write_image(link_context& ctx);

// Checks the boot images against the declared boot memory.
void check_boot_memory(link_context& ctx);

}  // namespace klink
