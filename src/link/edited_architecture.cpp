#include "link/edited_architecture.hpp"

#include "link/link_context.hpp"

namespace klink {

// The edited architecture comes with the loader work.
void write_edited_architecture(link_context&) {}

}  // namespace klink
