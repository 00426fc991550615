#include "link/library_search.hpp"

#include "link/link_context.hpp"

namespace klink {

// The libraries are open from option parsing on; searching them comes with
// the library-search work.
void search_libraries(link_context&) {}

}  // namespace klink
