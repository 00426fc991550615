#pragma once

#include <cstddef>

namespace klink {

struct link_context;

// Each fresh page of the heap costs a fault when it is first written, and a
// link's tables take some hundreds of pages, one after another on the
// thread that makes them. warm_heap_for brings the room the tables of
// texts of this size will take into the program on a thread of its own
// (ctx.heap_warming), ahead of their use: the room is taken from the heap
// and given back at once, so that what is made next is made in it.
// Bringing a page in changes no byte of it, whoever gets to it first. Once
// a link has such a thread, later calls leave it at that: the tables made
// again after a library pass take the room the earlier ones gave back.
void warm_heap_for(link_context& ctx, std::size_t texts);

}  // namespace klink
