/*
 * Turns a name referenced in one module into an address or a length. A lookup first finds the
 * module's own record of the name, then follows it to the defining record if the name is external
 * and resolved, and last picks the address that fits the page being linked. On a paged processor a
 * matching port segment overrides all of that. Lookups also write to the context: they set the
 * external and error flags, and mark a definition used from another module.
 */
#include "klink/reference_lookup.hpp"

#include "klink/report.hpp"
#include "klink/symbol_table.hpp"

namespace klink {
namespace {

const segment* search_port_segments(const link_context& ctx, std::string_view name) {
    for (const segment& seg : ctx.segments)
        if (seg.port && seg.name == name) return &seg;
    return nullptr;
}

// Only a paged processor's references name ports; the test of that is
// made in line, the search of the segments is not.
inline const segment* port_segment_named(const link_context& ctx, std::string_view name) {
    return ctx.arch().p_variant ? search_port_segments(ctx, name) : nullptr;
}

// A negative entry means no address on that page; zero is a real address and counts.
bool has_any_address(const symbol_record& record) {
    for (std::int64_t a : record.address)
        if (a >= 0) return true;
    return false;
}

const char* memory_words(memory_space memory) { return memory == memory_space::program ? "program memory" : "data memory"; }

}  // namespace

// The module is itself a symbol, and its slot leads to the member lists. The bucket serves only
// the range message; the search uses the name cut to name_limit, as read_name_view cuts names, so
// longer spellings still match.
index find_module_symbol(link_context& ctx, index module, std::string_view name) {
    int bucket = hash_bucket(name);
    if (bucket < 0 || bucket >= static_cast<int>(hash_buckets))
        report(ctx, msg::hash_out_of_range, {name, bucket, static_cast<int>(hash_buckets)});
    if (module == none || module >= ctx.tables.symbols.size()) return none;
    index slot = ctx.tables.symbols[module].module_slot;
    if (slot == none || slot >= ctx.tables.modules.size()) return none;
    const module_lists& lists = ctx.tables.modules[slot];
    return lists.member_by_name.find(name.substr(0, name_limit), ctx.tables.symbols);
}

// A result of 0 is ambiguous: it can be a real address, an error (link_error set) or a name left
// to be located externally (located_externally set). The latter flag is cleared on every call, so
// read it before the next lookup.
std::int64_t lookup_reference(link_context& ctx, index module, std::string_view name, symbol_kind kind, memory_space memory,
                              bool want_length, int page) {
    ctx.located_externally = false;
    index entry = find_module_symbol(ctx, module, name);
    // A port gives its start address even when the length was asked for.
    if (const segment* seg = port_segment_named(ctx, name)) return seg->start;
    static const std::string no_module;
    // The name itself, not a copy of it for every reference.
    const std::string& module_name = module == none ? no_module : ctx.tables.symbols[module].name;
    if (entry == none) {
        report(ctx, msg::missing_from_symbol_table, {name, module_name});
        ctx.link_error = true;
        return 0;
    }
    symbol_record& record = ctx.tables.symbols[entry];
    bool resolved_elsewhere = record.kind == symbol_kind::external && record.definition != none;
    if (!resolved_elsewhere) {
        if (!has_any_address(record) && record.length < 0) {
            ctx.located_externally = true;
            return 0;
        }
        // Within the module a wrong memory use is only reported and the value still returned;
        // across modules, below, it fails the link.
        if (memory != memory_space::none && memory != record.memory)
            report(ctx, msg::wrong_memory_use, {record.name, module_name, memory_words(memory)});
        if (memory == memory_space::program && record.boot_pages == 0 && page != 0)
            report(ctx, msg::referenced_outside_boot_page, {record.name, module_name, module_name, page - 1});
        return want_length ? record.length : address_for_page(ctx, entry, page, true);
    }

    index definition = record.definition;
    symbol_record& target = ctx.tables.symbols[definition];
    target.offset = -1;  // referenced from outside its module: the map shows it
    if (memory == memory_space::program && record.boot_pages == 0 && page != 0)
        report(ctx, msg::referenced_outside_boot_page, {record.name, module_name_of(ctx, definition), module_name, page - 1});
    // A variable reference may also be met by a port.
    bool kind_fits = target.kind == kind || (kind == symbol_kind::variable && target.kind == symbol_kind::port);
    if (memory != memory_space::none && (target.memory != memory || !kind_fits)) {
        report(ctx, msg::inconsistent_declaration, {target.name, module_name_of(ctx, definition), module_name});
        ctx.link_error = true;
        return 0;
    }
    return want_length ? target.length : address_for_page(ctx, definition, page, true);
}

std::int64_t address_for_page(link_context& ctx, index symbol, int page, bool warn) {
    const symbol_record& record = ctx.tables.symbols[symbol];
    if (const segment* seg = port_segment_named(ctx, record.name)) return seg->start;
    // An index outside the table is treated as page 0, run time.
    if (page < 0 || page >= page_count) page = 0;
    if (record.address[static_cast<std::size_t>(page)] >= 0) return record.address[static_cast<std::size_t>(page)];
    for (int i = 0; i < page_count; ++i) {
        if (record.address[static_cast<std::size_t>(i)] < 0) continue;
        // The substitute is reported only if a later page has an address too, so the choice was
        // ambiguous. With addresses on pages 2 and 5, a request for page 3 warns and returns page
        // 2's; with page 2 alone it returns silently.
        if (warn) {
            for (int later = i + 1; later < page_count; ++later) {
                if (record.address[static_cast<std::size_t>(later)] < 0) continue;
                report(ctx, page == 0 ? msg::bootable_referenced_unbooted : msg::not_part_of_boot_page, {record.name, module_name_of(ctx, symbol), page - 1});
                break;
            }
        }
        return record.address[static_cast<std::size_t>(i)];
    }
    // No page has an address here, so the result is negative.
    return record.address[0];
}

}  // namespace klink
