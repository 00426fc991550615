#include "link/address_assignment.hpp"

#include "link/link_context.hpp"
#include "link/messages.hpp"

namespace klink {

void assign_addresses(link_context& ctx) {
    // Errors found while reading, resolving or placing end the link before
    // any address is given out.
    if (ctx.link_error) throw link_abort{};
}

}  // namespace klink
