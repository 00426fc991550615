#include "klink/address_assignment.hpp"

#include "klink/link_context.hpp"
#include "klink/report.hpp"

namespace klink {
namespace {

void assign_page(symbol_tables& t, symbol_record& record, std::size_t p) {
    ALC* block = record.allocation == none ? nullptr : &t.allocations[record.allocation];
    switch (record.kind) {
    case symbol_kind::variable:
        if (!block) return;
        // The variables of one block lie one after another in declaration order.
        record.address[p] = block->working[p];
        if (record.address[p] >= 0) block->working[p] += record.length;
        break;
    case symbol_kind::module: record.address[p] = block ? block->address[p] : -1; break;
    case symbol_kind::label: {
        index module = record.module;
        index alc = module == none ? none : t.symbols[module].allocation;
        if (alc != none && t.allocations[alc].address[p] >= 0)
            record.address[p] = t.allocations[alc].address[p] + record.offset;
        break;
    }
    case symbol_kind::port:
        if (block) record.address[p] = block->address[p];
        break;
    default: break;
    }
}

}  // namespace

void assign_addresses(link_context& ctx) {
    // Errors found while reading, resolving or placing end the link before
    // any address is given out.
    if (ctx.link_error) throw link_abort{};
    symbol_tables& t = ctx.tables;
    std::uint32_t pages_in_use = 0;
    for (const module_lists& lists : t.modules) pages_in_use |= t.symbols[lists.symbol].boot_pages;
    for (const module_lists& lists : t.modules) {
        for (index symbol : lists.members) {
            for (std::size_t p = 0; p < page_count; ++p) {
                if (p != 0 && !(pages_in_use & (1u << (p - 1)))) continue;
                assign_page(t, t.symbols[symbol], p);
            }
        }
    }
}

}  // namespace klink
