#include "link/map_file.hpp"

#include "link/link_context.hpp"

namespace klink {

// The map's contents come with the map work; the file itself is created by
// parse_options and receives the message lines until then.
void write_map(link_context&) {}

}  // namespace klink
