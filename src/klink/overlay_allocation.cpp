/*
 * Gives every block of each overlay an address inside the region the overlay runs in. The regions
 * first take over the addresses that normal placement gave their own allocations. Each overlay
 * then gets a fresh region_map, which places its identifier, its circular blocks and its
 * relocatable blocks in that order and marks them in the shared allocation table. Overlays of one
 * region therefore start from the same address and may cover each other. What was placed gives the
 * overlay's length, and ctx.overlay_outputs is rebuilt from the records.
 */
#include <algorithm>

#include "klink/link_context.hpp"
#include "klink/overlay_parts.hpp"
#include "klink/overlays.hpp"
#include "klink/placement.hpp"
#include "klink/report.hpp"

namespace klink {
namespace {

// The region as one overlay sees it: a list of nodes from a head before the
// region to an end node after it, kept in address order.
class region_map {
public:
    // Both sentinels have length 0, so an empty region is one gap: address 0x100 and length 0x80
    // give a head at 0xFF, an end at 0x180 and free space 0x100 to 0x17F.
    region_map(link_context& ctx, overlay_record& o, const overlay_region& r) : ctx_(ctx), o_(o), r_(r) {
        nodes_.push_back(node{r.address - 1, 0, 1});
        nodes_.push_back(node{r.address + r.length, 0, none});
    }

    // Must run before the other place_ methods: it commits at the region's first address, right
    // after the head, without asking whether the space is free.
    void place_identifier() {
        if (r_.length <= 0) return;
        std::string prefix = "_OVERLAY_" + std::to_string(o_.number) + "_ID";
        for (index b : o_.region_relocatable) {
            const ALC& block = ctx_.tables.allocations[b];
            if (block.owner == none || !ctx_.tables.symbols[block.owner].name.starts_with(prefix)) continue;
            commit(b, 0, r_.address);
            return;
        }
        report_text(ctx_, severity::fatal, "Failed to allocate overlay %d id\n", {o_.number});
    }

    // Circular blocks can start only at whole steps from the region's start, so they go before the
    // relocatable ones, which take what is left. With a region at 0x100 and a step of 0x40 the
    // tries are 0x100, 0x140, 0x180 and so on.
    void place_circular() {
        for (index b : o_.region_circular) {
            const ALC& block = ctx_.tables.allocations[b];
            if (block.allocated & 0x100) continue;
            std::int64_t step = circ_step(ctx_, block.length);
            bool placed = false;
            for (std::int64_t a = r_.address; a < region_end() && !placed; a += step) {
                if (!in_region(block, a)) continue;
                for (index n = 0; nodes_[n].next != none; n = nodes_[n].next) {
                    if (!gap_fits(n, a, block.length)) continue;
                    commit(b, n, a);
                    placed = true;
                    break;
                }
            }
        }
    }

    void place_relocatable() {
        for (index b : o_.region_relocatable) {
            const ALC& block = ctx_.tables.allocations[b];
            // The identifier is in this list too and already has its bit set.
            if (block.allocated & 0x100) continue;
            if (block.length > r_.length || block.memory != r_.memory) continue;
            for (index n = 0; nodes_[n].next != none; n = nodes_[n].next) {
                const node& next = nodes_[nodes_[n].next];
                std::int64_t start = std::max(nodes_[n].start + nodes_[n].length, r_.address);
                std::int64_t end = std::min(next.start - 1, region_end());
                // Two neighbours that touch leave no gap, which is normal: with the identifier at
                // the region's start this is so right after the head.
                if (start == next.start) continue;
                if (end < start) {
                    if (end > 0)
                        report_text(ctx_, severity::warning,
                                    "Function %s - Allocation address limits invalid: start %x end %x; returning "
                                    "FALSE\n",
                                    {"ovl_map_fit", start, end});
                    continue;
                }
                // The floor may lie past the gap; the size tested below is then zero or less and
                // the search moves to the next gap.
                if (ctx_.arch().booting && block.is_static && block.memory == memory_space::program)
                    start = std::max(start, ctx_.carried.static_floor);
                if (block.length <= end - start + 1) {
                    // The commit may move the nodes in memory, so the reference next is dead after
                    // it; the loop has to end here.
                    commit(b, n, start);
                    break;
                }
            }
        }
    }

    // Span of what was placed: from the lowest block's start to past the highest.
    std::int64_t used_length() const {
        // Holes between blocks count: 4 words at 0x100 and 0x20 at 0x140 give 0x60. The -1 can
        // mean "none yet" because only regions with an address of 0 or more get a map.
        std::int64_t low = -1;
        std::int64_t high = -1;
        for (index n = nodes_[0].next; n != none; n = nodes_[n].next) {
            if (nodes_[n].length == 0) continue;
            if (low < 0) low = nodes_[n].start;
            high = nodes_[n].start + nodes_[n].length;
        }
        return low < 0 ? 0 : high - low;
    }

private:
    struct node {
        std::int64_t start;
        std::int64_t length;
        index next;
    };

    std::int64_t region_end() const { return r_.address + r_.length - 1; }

    bool in_region(const ALC& block, std::int64_t a) const {
        return block.memory == r_.memory && r_.address >= 0 && r_.length > 0 && a >= r_.address &&
               a + block.length - 1 <= region_end();
    }

    bool gap_fits(index n, std::int64_t a, std::int64_t length) const {
        const node& next = nodes_[nodes_[n].next];
        std::int64_t s = nodes_[n].start + nodes_[n].length;
        std::int64_t e = next.start - 1;
        if (s > e) return false;
        s = std::max(s, r_.address);
        e = std::min(e, region_end());
        return s < e && length <= e - s + 1 && s <= a && a + length - 1 <= e;
    }

    // The caller must have chosen a gap directly behind the node after, since the address order of
    // the list rests on that alone. Nodes are linked by index, so growth of the vector does no
    // harm.
    void commit(index b, index after, std::int64_t address) {
        ALC& block = ctx_.tables.allocations[b];
        block.address[0] = address;
        block.working[0] = address;
        block.allocated = 0x100;
        nodes_.push_back(node{address, block.length, nodes_[after].next});
        nodes_[after].next = nodes_.size() - 1;
    }

    link_context& ctx_;
    overlay_record& o_;
    const overlay_region& r_;
    std::vector<node> nodes_;
};

}  // namespace

void allocate_overlays(link_context& ctx) {
    overlay_tables& set = ctx.overlay_set;
    for (overlay_region& r : set.regions) {
        if (r.allocation == none || r.allocation >= ctx.tables.allocations.size()) continue;
        const ALC& block = ctx.tables.allocations[r.allocation];
        if (block.allocated & 0x100) r.address = block.address[0];
    }
    ctx.overlay_outputs.clear();
    for (overlay_record& o : set.list) {
        const overlay_region* r = region_of(ctx, o);
        // The lines below dereference r, so they count on a fatal report not returning.
        if (!r) report_text(ctx, severity::fatal, "Function %s - Cannot find overlay region %d\n",
                            {"ovl_alloc_id", o.region_number});
        // A region the normal placement could not place has been reported.
        if (r->address >= 0) {
            region_map map(ctx, o, *r);
            map.place_identifier();
            map.place_circular();
            map.place_relocatable();
            for (const std::vector<index>* list : {&o.region_circular, &o.region_relocatable})
                for (index b : *list) {
                    const ALC& block = ctx.tables.allocations[b];
                    if (block.pages == 0 && !(block.allocated & 0x100)) explain_unplaced(ctx, b, false, 0);
                }
            o.length = map.used_length();
        }
        // Overlays whose region has no address are listed as well, and any memory other than data
        // counts as program memory.
        ctx.overlay_outputs.push_back(overlay_output{.number = o.number, .image_name = o.image_name,
                                                     .symbol_name = o.symbol_name,
                                                     .file_list_name = o.file_list_name,
                                                     .program_memory = r->memory != memory_space::data, .files = o.files});
    }
}

}  // namespace klink
