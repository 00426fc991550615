#include "klink/placement.hpp"

#include <algorithm>
#include <array>

#include "klink/architecture.hpp"
#include "klink/report.hpp"
#include "klink/symbol_table.hpp"

namespace klink {
namespace {

enum list_set : unsigned { abs_blocks = 1, circ_blocks = 2, free_blocks = 4, all_blocks = 7 };

struct pass {
    unsigned lists;
    bool named;
    bool is_static;
    int page;
    bool internal;
    bool top_down = false;
    bool skip_static_pm = false;  // the first static sweep of run time
};

struct bounds {
    std::int64_t lo;
    std::int64_t hi;
};

// The lowest multiple of step at or above v (0 for v at or below 0).
std::int64_t round_up_to(std::int64_t v, std::int64_t step) { return v <= 0 ? 0 : (v + step - 1) / step * step; }

class placer {
public:
    explicit placer(link_context& ctx) : ctx_(ctx) {}

    // The walks for free gaps start after the nodes at the front of an
    // in-use list that leave no room after them: those hold no gap for any
    // block. A placed block goes into a gap and leaves them so, save one an
    // input executable put where it was; moving the page nodes makes room
    // anywhere. Either forgets them.
    void forget_packed_front() {
        for (auto& known : packed_front_) known.clear();
    }

    void run(const pass& p) {
        if (p.lists & abs_blocks) run_list(ctx_.tables.abs_list, p, true, false);
        if (p.lists & circ_blocks) run_list(ctx_.tables.circ_list, p, false, true);
        if (p.lists & free_blocks) run_list(ctx_.tables.free_list, p, false, false);
    }

private:
    bool takes_part(const ALC& block, const pass& p) const {
        if (block.segment_name.empty() == p.named) return false;
        if (block.is_static != p.is_static) return false;
        if (p.skip_static_pm && block.is_static && block.memory == memory_space::program) return false;
        if (p.page == 0) return block.pages == 0 && !(block.allocated & 0x100);
        std::uint32_t bit = std::uint32_t{1} << (p.page - 1);
        return (block.pages & bit) && !(block.allocated & bit);
    }

    void run_list(const std::vector<index>& list, const pass& p, bool fixed, bool circular) {
        for (index b : list) {
            ALC& block = ctx_.tables.allocations[b];
            if (!takes_part(block, p)) continue;
            block.segment_seen = false;
            std::optional<std::pair<std::int64_t, index>> place;
            if (fixed) place = search_at(b, block.address[static_cast<std::size_t>(p.page)]);
            else if (circular) place = search_circular(b, p);
            else if (p.top_down) place = search_top_down(b, p);
            else place = search_free(b, p);
            if (!place) continue;
            ctx_.tables.allocations[b].address[static_cast<std::size_t>(p.page)] = place->first;
            commit_block(ctx_, b, place->second, p.page);
            if (block.from_executable) forget_packed_front();
        }
    }

    bool floor_applies(const ALC& block) const {
        return ctx_.arch().booting && block.is_static && block.memory == memory_space::program;
    }

    bounds segment_bounds(const segment& seg, const ALC& block) const {
        bounds b{seg.start, seg.start + seg.length - 1};
        if (floor_applies(block)) b.lo = std::max(b.lo, ctx_.carried.static_floor);
        return b;
    }

    // The tests of a segment for a block, except those of the address.
    bool accepts_at_some_address(const segment& seg, const ALC& block) const {
        if (seg.rom != block.rom) return false;
        if (block.code && !seg.code) return false;
        if (!seg.port && seg.memory != block.memory) return false;
        if (block.data && !seg.data && !seg.port) return false;
        return true;
    }

    // The bounds a search of the pass looks inside in a segment; none for a
    // segment that cannot hold the block at any address.
    std::optional<bounds> searched_bounds(const segment& seg, const ALC& block, const pass& p) const {
        if (is_internal_segment(ctx_, seg) != p.internal) return std::nullopt;
        if (!accepts_at_some_address(seg, block)) return std::nullopt;
        if (!block.segment_name.empty() && block.segment_name != seg.name) return std::nullopt;
        bounds s = segment_bounds(seg, block);
        if (s.hi < s.lo) return std::nullopt;
        return s;
    }

    bool fits_segment_at(const segment& seg, ALC& block, std::int64_t a) {
        if (!accepts_at_some_address(seg, block)) return false;
        bounds b = segment_bounds(seg, block);
        if (b.hi < b.lo) return false;
        if (a < b.lo || a + block.length - 1 > b.hi) return false;
        if (!block.segment_name.empty() && block.segment_name != seg.name) return false;
        block.segment_seen = true;
        return true;
    }

    bool fits_segment(const segment& seg, ALC& block) {
        if (seg.length < block.length) return false;
        if (!seg.port && seg.memory != block.memory) return false;
        if (seg.rom != block.rom) return false;
        if (!block.segment_name.empty() && block.segment_name != seg.name) return false;
        if (block.code && !seg.code) return false;
        if (block.data) {
            if (!seg.data && !seg.port) return false;
            if (seg.port && !block.port) return false;
        }
        block.segment_seen = true;
        return true;
    }

    const std::vector<used_block>& nodes(const ALC& block) const { return ctx_.lists_of(block.memory).nodes; }

    // The free space after node n inside the bounds.
    bounds gap_after(const std::vector<used_block>& list, index n, const bounds& b) const {
        const used_block& node = list[n];
        std::int64_t next_start = node.next == none ? node.start + node.length : list[node.next].start;
        return bounds{std::max(b.lo, node.start + node.length), std::min(b.hi, next_start - 1)};
    }

    // The first node of the memory's in-use list after which a gap as long
    // as length may be. With a step above 1 the gap must also hold such a
    // block at a multiple of the step (the circular search): a gap that
    // cannot, whatever the bounds, is no better than a full one.
    index first_open_node(memory_space memory, std::int64_t length, std::int64_t step = 1) const {
        const memory_lists& m = ctx_.lists_of(memory);
        std::vector<packed_entry>& known = packed_front_[memory == memory_space::data ? 1 : 0];
        auto at = std::find_if(known.begin(), known.end(),
                               [&](const packed_entry& entry) { return entry.length == length && entry.step == step; });
        if (at == known.end()) at = known.insert(known.end(), packed_entry{length, step, m.in_use_head});
        index& n = at->node;
        if (n == none) return none;
        for (;;) {
            const used_block& node = m.nodes[n];
            if (node.next == none) return n;
            // No segment reaches below address 0, where the head node ends.
            const std::int64_t end = std::max<std::int64_t>(node.start + node.length, 0);
            const std::int64_t next_start = m.nodes[node.next].start;
            if (step <= 1) {
                if (next_start - end >= std::max<std::int64_t>(length, 1)) return n;
            } else if (round_up_to(end, step) + length - 1 <= next_start - 1) {
                return n;
            }
            n = node.next;
        }
    }

    // Visits the free gaps inside the bounds that are long enough for the
    // block, in address order, until visit returns true; a step above 1
    // skips the gaps at the front that hold no block at its multiples.
    template <typename visitor>
    void visit_gaps(const ALC& block, const bounds& b, visitor visit, std::int64_t step = 1) const {
        const std::vector<used_block>& list = nodes(block);
        for (index n = first_open_node(block.memory, block.length, step); n != none; n = list[n].next) {
            if (list[n].start > b.hi) return;
            bounds g = gap_after(list, n, b);
            if (g.hi < g.lo || g.hi - g.lo + 1 < block.length) continue;
            if (visit(n, g)) return;
        }
    }

    // The node whose gap holds [a, a + length - 1] inside the bounds.
    std::optional<index> gap_holding(const ALC& block, std::int64_t a, const bounds& b) const {
        const std::vector<used_block>& list = nodes(block);
        for (index n = ctx_.lists_of(block.memory).in_use_head; n != none; n = list[n].next) {
            if (list[n].start > a) break;  // the gaps from here on start above a
            bounds g = gap_after(list, n, b);
            if (g.hi >= g.lo && g.hi - g.lo + 1 >= block.length && a >= g.lo && a + block.length - 1 <= g.hi)
                return n;
        }
        return std::nullopt;
    }

    // The search of a block at a fixed address, over the segments in file order.
    std::optional<std::pair<std::int64_t, index>> search_at(index b, std::int64_t a) {
        ALC& block = ctx_.tables.allocations[b];
        // A block of an input executable stays where that executable put it.
        if (block.from_executable) return std::make_pair(a, last_node_at_or_below(block, a));
        for (const segment& seg : ctx_.segments) {
            if (!fits_segment_at(seg, block, a)) continue;
            if (std::optional<index> n = gap_holding(block, a, segment_bounds(seg, block))) return std::make_pair(a, *n);
        }
        return std::nullopt;
    }

    index last_node_at_or_below(const ALC& block, std::int64_t a) const {
        const std::vector<used_block>& list = nodes(block);
        index n = ctx_.lists_of(block.memory).in_use_head;
        while (list[n].next != none && list[list[n].next].start <= a) n = list[n].next;
        return n;
    }

    std::int64_t top_of(const ALC& block) const {
        return block.memory == memory_space::data ? ctx_.dm_top : ctx_.pm_top;
    }

    // The lowest multiple of the step where the block fits. Rather than
    // trying every multiple against every segment, each segment's free gaps
    // give their lowest multiple directly; the answer is the same.
    std::optional<std::pair<std::int64_t, index>> search_circular(index b, const pass& p) {
        ALC& block = ctx_.tables.allocations[b];
        std::int64_t step = circ_step(ctx_, block.length);
        std::int64_t last = top_of(block);  // candidates lie below top + 1
        std::int64_t least = 0;
        if (floor_applies(block)) least = ctx_.carried.static_floor;
        auto round_up = [&](std::int64_t v) { return round_up_to(v, step); };

        std::optional<std::pair<std::int64_t, index>> best;
        for (const segment& seg : ctx_.segments) {
            std::optional<bounds> candidate = searched_bounds(seg, block, p);
            if (!candidate) continue;
            const bounds& s = *candidate;
            std::int64_t first = round_up(std::max(s.lo, least));
            if (first <= last && first + block.length - 1 <= s.hi) block.segment_seen = true;
            visit_gaps(block, s, [&](index n, const bounds& g) {
                std::int64_t a = round_up(std::max(g.lo, least));
                if (a > last || a + block.length - 1 > g.hi) return false;
                if (!best || a < best->first) best = std::make_pair(a, n);
                return true;  // later gaps of this segment lie higher
            }, step);
        }
        return best;
    }

    std::optional<std::pair<std::int64_t, index>> search_free(index b, const pass& p) {
        ALC& block = ctx_.tables.allocations[b];
        std::optional<std::pair<std::int64_t, index>> found;
        for (const segment& seg : ctx_.segments) {
            if (is_internal_segment(ctx_, seg) != p.internal) continue;
            if (!fits_segment(seg, block)) continue;
            visit_gaps(block, segment_bounds(seg, block), [&](index n, const bounds& g) {
                found = std::make_pair(g.lo, n);
                return true;
            });
            if (found) return found;
        }
        return std::nullopt;
    }

    // The highest address at or below the limit where the block fits; each
    // segment's gaps give their highest address directly.
    std::optional<std::pair<std::int64_t, index>> search_top_down(index b, const pass& p) {
        ALC& block = ctx_.tables.allocations[b];
        std::optional<std::int64_t> limit;
        for (const segment& seg : ctx_.segments) {
            if (is_internal_segment(ctx_, seg) != p.internal) continue;
            if (fits_segment(seg, block)) limit = std::max(limit.value_or(seg.start + seg.length), seg.start + seg.length);
        }
        if (!limit) return std::nullopt;
        std::int64_t least = floor_applies(block) ? ctx_.carried.static_floor : 0;

        std::optional<std::pair<std::int64_t, index>> best;
        for (const segment& seg : ctx_.segments) {
            std::optional<bounds> candidate = searched_bounds(seg, block, p);
            if (!candidate) continue;
            const bounds& s = *candidate;
            std::int64_t highest = std::min(*limit, s.hi - block.length + 1);
            if (highest >= std::max({s.lo, least, std::int64_t{0}})) block.segment_seen = true;
            visit_gaps(block, s, [&](index n, const bounds& g) {
                std::int64_t a = std::min(*limit, g.hi - block.length + 1);
                if (a >= std::max({g.lo, least, std::int64_t{0}}) && (!best || a > best->first))
                    best = std::make_pair(a, n);
                return false;  // every gap of the segment is a candidate
            });
        }
        return best;
    }

    link_context& ctx_;
    // Per memory ([0] program, [1] data), block length and step, where the walks start.
    struct packed_entry {
        std::int64_t length;
        std::int64_t step;
        index node;
    };
    mutable std::array<std::vector<packed_entry>, 2> packed_front_;
};

// The non-static nodes of each memory's in-use list move, in address
// order, behind the head of the page list of that index. The last node
// moved keeps its link to the node that followed it, so a walk of the page
// list goes on through the static nodes after it to the end node.
void move_page_nodes(link_context& ctx, int page) {
    for (memory_lists& m : ctx.memory) {
        index previous = m.in_use_head;
        index last_moved = none;
        for (index n = m.nodes[previous].next; n != none && m.nodes[n].next != none;) {
            index following = m.nodes[n].next;
            if (m.nodes[n].is_static) {
                previous = n;
            } else {
                m.nodes[previous].next = following;
                if (last_moved == none) m.nodes[m.page_heads[static_cast<std::size_t>(page)]].next = n;
                else m.nodes[last_moved].next = n;
                last_moved = n;
            }
            n = following;
        }
    }
}

std::string owner_name(const link_context& ctx, const ALC& block) {
    return block.owner == none ? std::string() : ctx.tables.symbols[block.owner].name;
}

}  // namespace

void reset_memory_lists(link_context& ctx) {
    // A paged processor's data memory ends where its architecture files say.
    ctx.pm_top = 0x7FFF;
    ctx.dm_top = ctx.arch().p_variant ? ctx.arch().data_memory_top : 0x3FFF;
    for (memory_space memory : {memory_space::program, memory_space::data}) {
        memory_lists& m = ctx.lists_of(memory);
        m.nodes.clear();
        std::int64_t top = memory == memory_space::data ? ctx.dm_top : ctx.pm_top;
        m.nodes.push_back(used_block{.start = -1, .length = 0, .next = 1});
        m.nodes.push_back(used_block{.start = top + 1, .length = 0, .next = none});
        m.in_use_head = 0;
        for (std::size_t page = 0; page < page_count; ++page) {
            m.page_heads[page] = m.nodes.size();
            m.nodes.push_back(used_block{.start = -1, .length = 0, .next = none});
        }
    }
}

std::int64_t circ_step(const link_context& ctx, std::int64_t length) {
    std::int64_t step = 1;
    if (ctx.arch().mmap_seen) {
        while (step < length) step *= 2;
    } else {
        while (step <= length) step *= 2;
    }
    return step;
}

void commit_block(link_context& ctx, index b, index node, int page) {
    ALC& block = ctx.tables.allocations[b];
    memory_lists& m = ctx.lists_of(block.memory);
    std::size_t i = static_cast<std::size_t>(page);
    used_block fresh{.type = block.type, .is_static = block.is_static, .pages = block.pages,
                     .start = block.address[i], .length = block.length, .next = m.nodes[node].next,
                     .owner = block.owner};
    m.nodes.push_back(fresh);
    m.nodes[node].next = m.nodes.size() - 1;
    if (page == 0) block.allocated = 0x100;
    else block.allocated |= std::uint32_t{1} << (page - 1);
    block.working[i] = block.address[i];

    const architecture_settings& a = ctx.arch();
    std::int64_t start = block.address[i];
    if (a.booting && !block.is_static && block.memory == memory_space::program &&
        is_internal_address(ctx, start, memory_space::program))
        ctx.carried.static_floor = std::max(ctx.carried.static_floor, 8 * ((start + block.length) / 8 + 1));
    if (page > 0 && a.booting && !is_internal_address(ctx, start, block.memory) && !ctx.settings.quiet_external)
        report(ctx, msg::placed_external, {owner_name(ctx, block), module_name_of(ctx, block.owner)});
}

void explain_unplaced(link_context& ctx, index b, bool fixed, int page) {
    const ALC& block = ctx.tables.allocations[b];
    std::size_t i = static_cast<std::size_t>(page);
    const char* memory = block.memory == memory_space::program ? "pm" : "dm";
    const char* kind = block.rom ? "rom" : "ram";
    report(ctx, msg::cannot_place, {owner_name(ctx, block), module_name_of(ctx, block.owner)});
    if (!block.segment_seen)
        report(ctx, block.rom ? msg::no_rom_available : msg::no_ram_available, {memory});
    else if (fixed)
        report(ctx, msg::contention_at, {block.address[i]});
    else
        report(ctx, msg::not_enough_left, {memory, kind});
    if (block.segment_name.empty())
        report(ctx, msg::requires_words, {block.length, memory, kind});
    else
        report(ctx, msg::requires_words_of_segment, {block.length, memory, kind, block.segment_name});
    if (fixed) report(ctx, msg::at_address, {block.address[i]});
    if (page > 0) report(ctx, msg::for_boot_page, {page - 1});
    report(ctx, msg::check_architecture, {ctx.arch().system_name, ctx.names.architecture});
    ctx.link_error = true;
}

void place_memory(link_context& ctx) {
    placer run(ctx);
    auto passes = [&](std::initializer_list<pass> list) {
        for (const pass& p : list) run.run(p);
    };
    // Run time, not static.
    passes({{abs_blocks, 1, 0, 0, 0}, {abs_blocks, 1, 0, 0, 1}, {abs_blocks, 0, 0, 0, 0}, {abs_blocks, 0, 0, 0, 1},
            {circ_blocks, 1, 0, 0, 1}, {circ_blocks, 1, 0, 0, 0}, {free_blocks, 1, 0, 0, 1}, {free_blocks, 1, 0, 0, 0},
            {circ_blocks, 0, 0, 0, 1}, {circ_blocks, 0, 0, 0, 0}, {free_blocks, 0, 0, 0, 1}, {free_blocks, 0, 0, 0, 0}});
    // Run time, static: program memory waits for the boot pages.
    auto static_sweep = [&](bool skip_pm) {
        passes({{all_blocks, 1, 1, 0, 1, false, skip_pm}, {all_blocks, 0, 1, 0, 1, false, skip_pm},
                {all_blocks, 1, 1, 0, 0, false, skip_pm}, {all_blocks, 0, 1, 0, 0, false, skip_pm}});
    };
    static_sweep(true);

    std::uint32_t mask = ctx.carried.link_boot_pages;
    if (mask != 0) {
        move_page_nodes(ctx, 0);
        run.forget_packed_front();
    }
    for (int p = 1; p < page_count; ++p) {
        if (!(mask & (std::uint32_t{1} << (p - 1)))) continue;
        passes({{abs_blocks, 1, 0, p, 0}, {abs_blocks, 0, 0, p, 0}, {abs_blocks, 1, 0, p, 1}, {abs_blocks, 0, 0, p, 1},
                {circ_blocks, 1, 0, p, 1}, {circ_blocks, 1, 0, p, 0}, {free_blocks, 1, 0, p, 1}, {free_blocks, 1, 0, p, 0},
                {circ_blocks, 0, 0, p, 1}, {circ_blocks, 0, 0, p, 0}, {free_blocks, 0, 0, p, 1}, {free_blocks, 0, 0, p, 0}});
        move_page_nodes(ctx, p);
        run.forget_packed_front();
    }
    for (int p = 1; p < page_count; ++p) {
        if (!(mask & (std::uint32_t{1} << (p - 1)))) continue;
        passes({{abs_blocks, 1, 1, p, 0}, {abs_blocks, 0, 1, p, 0}, {abs_blocks, 1, 1, p, 1}, {abs_blocks, 0, 1, p, 1},
                {circ_blocks, 1, 1, p, 1}, {circ_blocks, 1, 1, p, 0}, {free_blocks, 1, 1, p, 1, true},
                {free_blocks, 1, 1, p, 0, true}, {circ_blocks, 0, 1, p, 1}, {circ_blocks, 0, 1, p, 0},
                {free_blocks, 0, 1, p, 1, true}, {free_blocks, 0, 1, p, 0, true}});
        move_page_nodes(ctx, p);
        run.forget_packed_front();
    }
    static_sweep(false);

    for (int i = 0; i < page_count; ++i) {
        auto explain = [&](const std::vector<index>& list, bool fixed) {
            for (index b : list) {
                const ALC& block = ctx.tables.allocations[b];
                bool belongs = i == 0 ? block.pages == 0 : (block.pages & (1u << (i - 1))) != 0;
                bool placed = i == 0 ? block.allocated != 0 : (block.allocated & (1u << (i - 1))) != 0;
                if (belongs && !placed) explain_unplaced(ctx, b, fixed, i);
            }
        };
        explain(ctx.tables.abs_list, true);
        explain(ctx.tables.circ_list, false);
        explain(ctx.tables.free_list, false);
    }
}

}  // namespace klink
