#include "link/symbol_file.hpp"

#include "link/link_context.hpp"

namespace klink {

// The symbol file comes with the image work.
void write_symbol_files(link_context&) {}

}  // namespace klink
