/*
 * Decides whether a segment or an address lies in internal memory: with m_variant the segments'
 * own flag answers, otherwise fixed address ranges chosen by model, memory space and booting.
 */
#include "klink/architecture.hpp"
#include "klink/link_context.hpp"

namespace klink {

bool is_internal_segment(const link_context& ctx, const segment& seg) {
    if (ctx.arch().m_variant) return seg.internal;
    return is_internal_address(ctx, seg.start, seg.memory);
}

bool is_internal_address(const link_context& ctx, std::int64_t address, memory_space memory) {
    const architecture_settings& a = ctx.arch();
    if (a.m_variant) {
        for (const segment& seg : ctx.segments)
            if (seg.memory == memory && address >= seg.start && address < seg.start + seg.length) return seg.internal;
        return false;
    }
    if (memory == memory_space::data) {
        if (a.model == 5689 || a.model == 5601) return address >= 0x3000 && address <= 0x37FF;
        if (a.model == 5611) return address >= 0x2000 && address <= 0x3FDF;
        return address >= 0x3800 && address <= 0x3BFF;
    }
    // A memory space other than data is judged by these ranges. When booting only an upper bound
    // is tested: 0x7FF is internal and 0x800 is not, except on model 5611.
    if (a.booting) return a.model == 5611 ? address < 0x2000 : address < 0x800;
    if (a.model == 5611) return address >= 0x2000 && address <= 0x3FFF;
    return address >= 0x3800 && address <= 0x3FFF;
}

}  // namespace klink
