#include "klink/heap_warming.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stop_token>
#include <system_error>
#include <thread>

#include <sys/mman.h>

#include "klink/link_context.hpp"

namespace klink {
namespace {

// The tables come to about eight times the texts of the modules' files.
constexpr std::size_t room_per_text_byte = 8;
// Less room does not pay for a thread; more is not taken.
constexpr std::size_t warm_worth_it = 512 * 1024;
constexpr std::size_t warm_limit = 16 * 1024 * 1024;
// The pages are brought in a piece at a time, so that the thread stops
// soon when the link ends before it does.
constexpr std::uintptr_t piece = 256 * 1024;
constexpr std::uintptr_t page = 4096;

}  // namespace

void warm_heap_for(link_context& ctx, std::size_t texts) {
    if (ctx.heap_warming.joinable()) return;
    const std::size_t room = std::min(texts, warm_limit / room_per_text_byte) * room_per_text_byte;
    if (room < warm_worth_it) return;
    void* block = std::malloc(room);
    if (!block) return;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(block) + room) & ~(page - 1);
    std::free(block);
    try {
        ctx.heap_warming = std::jthread([from, to](std::stop_token stop) {
            for (std::uintptr_t at = from; at < to && !stop.stop_requested(); at += piece) {
                // A system without the call, or room given back to it
                // meanwhile, ends the warming; nothing depends on it.
                if (::madvise(reinterpret_cast<void*>(at), std::min(to, at + piece) - at, MADV_POPULATE_WRITE) != 0)
                    return;
            }
        });
    } catch (const std::system_error&) {
        // No thread: the tables bring their pages in themselves.
    }
}

}  // namespace klink
