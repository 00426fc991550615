/*
 * Prints a table with the share of each segment that blocks occupy. blocks_of collects the blocks
 * of a memory as half-open intervals, covered clips them to the segment and counts the addresses,
 * and print_memory_usage turns the count into a line. It needs the blocks placed already, and
 * changes no table.
 */
#include "klink/memory_usage.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/format.hpp"
#include "klink/link_context.hpp"

namespace klink {
namespace {

constexpr std::int64_t boot_page_words = 0x800;

using interval = std::pair<std::int64_t, std::int64_t>;  // [first, end)

// The addresses of one segment that the blocks cover, each counted once:
// blocks of different boot pages share run-time addresses.
std::int64_t covered(std::vector<interval> blocks, std::int64_t first, std::int64_t end) {
    // The merge below works only on blocks in order of their start.
    std::sort(blocks.begin(), blocks.end());
    std::int64_t used = 0;
    std::int64_t reached = first;
    for (auto [from, to] : blocks) {
        // Starting at the highest end so far counts an overlap once: [0,10) and [5,20) in a
        // segment of 16 give 10 + 6 = 16.
        from = std::max(from, reached);
        to = std::min(to, end);
        if (from < to) {
            used += to - from;
            reached = to;
        }
    }
    return used;
}

std::vector<interval> blocks_of(const link_context& ctx, memory_space memory) {
    std::vector<interval> blocks;
    const memory_lists& lists = ctx.memory[memory == memory_space::data ? 1 : 0];
    for (const used_block& block : lists.nodes) {
        // Nodes without a length, or with a negative one, occupy nothing.
        if (block.length <= 0) continue;
        if (memory != memory_space::boot) {
            blocks.emplace_back(block.start, block.start + block.length);
            continue;
        }
        // A block of boot page p has its copy at p x 0x800 in boot memory.
        for (int page = 0; page < 8; ++page)
            if (block.pages >> page & 1) {
                // A block at 0x10 with pages 0 and 2 gives two copies, at 0x0010 and 0x1010.
                std::int64_t start = page * boot_page_words + block.start;
                blocks.emplace_back(start, start + block.length);
            }
    }
    return blocks;
}

}  // namespace

void print_memory_usage(link_context& ctx) {
    int digits = ctx.arch().p_variant ? 6 : 4;
    vsx::print_to(ctx.out, "%-32s %-8s %-*s %8s %8s %7s\n", "segment", "memory", digits * 2 + 1, "range", "used",
                  "size", "used%");
    for (const segment& seg : ctx.segments) {
        // Skipping empty segments also keeps the percentage from dividing by zero.
        if (seg.port || seg.length <= 0) continue;
        std::string memory = seg.memory == memory_space::program ? "pm"
                             : seg.memory == memory_space::data  ? "dm"
                             : seg.memory == memory_space::boot  ? "boot"
                                                                 : "?";
        memory += seg.rom ? " rom" : " ram";
        std::int64_t used = covered(blocks_of(ctx, seg.memory), seg.start, seg.start + seg.length);
        vsx::print_to(ctx.out, "%-32s %-8s %0*llX-%0*llX %8lld %8lld %6.2f%%\n", seg.name.c_str(), memory.c_str(), digits, static_cast<unsigned long long>(seg.start), digits,
                      static_cast<unsigned long long>(seg.start + seg.length - 1), static_cast<long long>(used),
                      static_cast<long long>(seg.length), 100.0 * static_cast<double>(used) / static_cast<double>(seg.length));
    }
}

}  // namespace klink
