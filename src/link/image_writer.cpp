#include "link/image_writer.hpp"

#include "link/link_context.hpp"

namespace klink {

// The image and its boot-memory check come with the image work.
void write_image(link_context&) {}
void check_boot_memory(link_context&) {}

}  // namespace klink
