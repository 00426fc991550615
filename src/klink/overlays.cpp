/*
 * Keeps the overlays and their regions, and steers the blocks of overlay objects around the normal
 * placement. An overlay knows its region by number, while a region lists its overlays by position.
 * ovl_begin_objects notes where an overlay's blocks start, and ovl_end_objects takes the blocks
 * made since then off the placement lists and sorts them into region and resident ones. Once that
 * is done for the overlays, finish_overlay_objects sizes the regions, makes their symbols and
 * gives the resident blocks back. finish_overlays drops the tables at the end of a good link.
 */
#include "klink/overlays.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "klink/link_context.hpp"
#include "klink/overlay_parts.hpp"
#include "klink/placement.hpp"
#include "klink/report.hpp"
#include "klink/symbol_table.hpp"

namespace klink {

// Looks for the first colon after the file part and asks for a number behind it. The file part is
// skipped up to a closing parenthesis or past a drive prefix, so the colon in "c:\a.obj" does not
// count, while "c:\a.obj:2" and "(c:\a.obj,b.obj):2" are specifications. Without a slash there is
// no drive prefix: "c:2" is file c with number 2.
bool is_overlay_specification(std::string_view word) {
    std::size_t from = 0;
    std::size_t close = word.find(')');
    if (close != std::string_view::npos) {
        from = close + 1;
    } else if (word.size() >= 3 && std::isalpha(static_cast<unsigned char>(word[0])) && word[1] == ':' &&
               (word[2] == '\\' || word[2] == '/')) {
        from = 3;  // a drive prefix
    }
    std::size_t colon = word.find(':', from);
    if (colon == std::string_view::npos) return false;
    long number = 0;
    return parse_number(word.substr(colon + 1), number);
}

index ovl_create(link_context& ctx) {
    std::vector<overlay_record>& list = ctx.overlay_set.list;
    overlay_record o;
    // Numbers start at 1 and follow the position, so overlay 3 is list[2]. The push below may move
    // the list, which ends any reference to an earlier record.
    o.number = static_cast<int>(list.size()) + 1;
    o.load_type = ctx.overlay_set.default_load_type;
    std::string base = "ovl" + std::to_string(o.number);
    o.image_name = base + ".exe";
    o.symbol_name = base + ".sym";
    o.file_list_name = base + ".fsl";
    list.push_back(std::move(o));
    return list.size() - 1;
}

// Region numbers may come in any order and with gaps, so the position is found by search: if 7 is
// the first number asked for, it gets position 0. Making a region may move the vector, so a
// pointer from region_of must not be kept across this call.
index get_region(link_context& ctx, long number, bool create) {
    if (number < 1) {
        report_text(ctx, severity::warning, "get_region requires positive region id argument; value %d invalid\n",
                    {number});
        return none;
    }
    std::vector<overlay_region>& regions = ctx.overlay_set.regions;
    for (index r = 0; r < regions.size(); ++r)
        if (regions[r].number == number) return r;
    if (!create) return none;
    overlay_region region;
    region.number = static_cast<int>(number);
    regions.push_back(std::move(region));
    return regions.size() - 1;
}

void add_ovly_to_region(link_context& ctx, index overlay, index region) {
    if (overlay == none) {
        report_text(ctx, severity::warning, "@add_ovly_to_region: no overlay specified\n");
        return;
    }
    if (region == none) {
        report_text(ctx, severity::warning, "@add_ovly_to_region: no region specified\n");
        return;
    }
    overlay_region& r = ctx.overlay_set.regions[region];
    // The check comes before the push, so a region holds up to 32 overlays and the 33rd is the
    // fatal one.
    if (r.overlays.size() >= region_overlay_limit)
        report_text(ctx, severity::fatal, "@add_ovly_to_region: attempt to add more than %d overlays to region %d\n",
                    {static_cast<int>(region_overlay_limit), r.number});
    // Both directions are set together: the region gets the overlay's position, the overlay gets
    // the region's number.
    r.overlays.push_back(overlay);
    ctx.overlay_set.list[overlay].region_number = r.number;
}

overlay_region* region_of(link_context& ctx, const overlay_record& o) {
    for (overlay_region& r : ctx.overlay_set.regions)
        if (r.number == o.region_number && o.region_number != 0) return &r;
    return nullptr;
}

index find_seg(link_context& ctx, const std::string& name, memory_space memory) {
    if (ctx.segments.empty())
        report_text(ctx, severity::fatal, "Function %s: segments unknown; cannot continue\n", {"find_seg"});
    // The wanted name is cut to name_limit before the comparison, so a longer name finds the
    // segment that carries its first name_limit characters.
    std::string wanted = name.substr(0, name_limit);
    for (index s = 0; s < ctx.segments.size(); ++s) {
        const segment& seg = ctx.segments[s];
        if (seg.name != wanted) continue;
        if (memory != memory_space::unknown && seg.memory != memory) {
            report_text(ctx, severity::warning, "Function %s: arg mem type %d conflicts with segment %s\n",
                        {"find_seg", static_cast<int>(memory), wanted});
            // A segment of the right name in the other memory is passed over with a warning, since
            // a later one of the same name may still fit.
            continue;
        }
        return s;
    }
    report_text(ctx, severity::warning, "No segment matching %s found: link will ignore\n", {wanted});
    return none;
}

// Runs from match_overlay_regions and again from finish_overlay_objects. A region that has its
// segment skips the search the second time, and a name that was not found is cleared, so it is not
// searched for again. On return no region's memory is unknown: it comes from the region itself,
// from its segment, or falls back to program memory.
void ov_regions_segments(link_context& ctx) {
    for (overlay_region& r : ctx.overlay_set.regions) {
        if (!r.segment_name.empty() && r.segment == none) {
            index s = find_seg(ctx, r.segment_name, r.memory);
            if (s == none) {
                report_text(ctx, severity::warning, "Func %s: No segment matching %s found: link will ignore\n",
                            {"ov_regions_segments", r.segment_name});
                r.segment_name.clear();
            } else {
                r.segment = s;
                memory_space memory = ctx.segments[s].memory;
                if (r.memory == memory_space::unknown) r.memory = memory;
                if (r.memory != memory)
                    report_text(ctx, severity::fatal,
                                "Function: %s - Conflict between segment and memory type for overlay region\n",
                                {"ov_regions_segments"});
            }
        }
        if (r.memory == memory_space::unknown) {
            r.memory = memory_space::program;
            report_text(ctx, severity::warning, "Func %s: No segment or mem type for region %d: using PM\n",
                        {"ov_regions_segments", r.number});
        }
    }
}

bool overlays_in_use(const link_context& ctx) { return !ctx.overlay_set.list.empty(); }

void match_overlay_regions(link_context& ctx) { ov_regions_segments(ctx); }

namespace {

// Falls back to program memory for an overlay without a region, so ovl_begin_objects can go on;
// the missing region becomes fatal in ovl_end_objects.
memory_space region_memory(link_context& ctx, const overlay_record& o) {
    const overlay_region* r = region_of(ctx, o);
    return r && r->memory != memory_space::unknown ? r->memory : memory_space::program;
}

// Takes the blocks made since first out of a placement list, noting which
// of them were in it.
void take_from(std::vector<index>& list, index first, std::vector<bool>& taken) {
    std::erase_if(list, [&](index b) {
        if (b < first) return false;
        taken[b - first] = true;
        return true;
    });
}

}  // namespace

void ovl_begin_objects(link_context& ctx, index overlay) {
    overlay_record& o = ctx.overlay_set.list[overlay];
    o.region_circular.clear();
    o.region_relocatable.clear();
    o.resident.clear();
    o.resident_circular.clear();
    o.length = 0;
    o.maximum_size = 0;
    memory_space memory = region_memory(ctx, o);
    std::string number = std::to_string(o.number);
    make_symbol(ctx, "OVERLAY_" + number + "_DATA", symbol_fields{.kind = symbol_kind::module, .memory = memory_space::program});
    // Noted before the identifier's block is made, so that block counts as one of the overlay's
    // own and is sorted with them.
    ctx.overlay_set.first_block = ctx.tables.allocations.size();
    // The identifier lives in the region's memory, so its one word can be placed with the
    // overlay's region blocks.
    make_symbol(ctx, "_OVERLAY_" + number + "_ID",
                symbol_fields{.kind = symbol_kind::variable, .memory = memory, .length = 1});
    make_alc(ctx, alc_fields{.type = alc_type::variables, .length = 1, .memory = memory});
}

void ovl_end_objects(link_context& ctx, index overlay) {
    symbol_tables& t = ctx.tables;
    index first = std::min(ctx.overlay_set.first_block, t.allocations.size());
    // Moving the mark to the end means that a second call without ovl_begin_objects in between
    // finds no blocks and stops at the warning.
    ctx.overlay_set.first_block = t.allocations.size();
    overlay_record& o = ctx.overlay_set.list[overlay];
    overlay_region* r = region_of(ctx, o);
    if (!r)
        report_text(ctx, severity::fatal, "Func %s - no overlay region %d found\n",
                    {"ovl_categorize_alc", o.region_number});
    std::size_t count = t.allocations.size() - first;
    if (count == 0) {
        report_text(ctx, severity::warning, "Func: %s - nothing to do!\n", {"ovl_categorize_alc"});
        return;
    }

    // Categorising: the overlay's blocks leave the normal placement.
    std::vector<bool> fixed(count), circular(count), relocatable(count);
    take_from(t.abs_list, first, fixed);
    take_from(t.circ_list, first, circular);
    take_from(t.free_list, first, relocatable);
    for (std::size_t i = 0; i < count; ++i) {
        index b = first + i;
        // A block goes into the region if it has no fixed address and uses the region's memory.
        // With a region in data memory, a relocatable data block goes in, while program code and a
        // data block at a fixed address stay resident.
        bool in_region = !fixed[i] && t.allocations[b].memory == r->memory;
        if (circular[i]) (in_region ? o.region_circular : o.resident_circular).push_back(b);
        else if (relocatable[i] && in_region) o.region_relocatable.push_back(b);
        else o.resident.push_back(b);
    }
    for (index b : o.region_circular) t.allocations[b].overlay = o.number;
    for (index b : o.region_relocatable) t.allocations[b].overlay = o.number;

    // The region's segment, as its blocks ask for it.
    std::string wanted;
    // The first named block decides, circular blocks before relocatable ones. Blocks without a
    // segment name cause no conflict and take the region's segment further down.
    for (const std::vector<index>* list : {&o.region_circular, &o.region_relocatable})
        for (index b : *list)
            if (wanted.empty() && !t.allocations[b].segment_name.empty()) wanted = t.allocations[b].segment_name;
    if (!wanted.empty()) {
        for (const std::vector<index>* list : {&o.region_circular, &o.region_relocatable})
            for (index b : *list) {
                const std::string& name = t.allocations[b].segment_name;
                if (!name.empty() && name.substr(0, name_limit) != wanted.substr(0, name_limit))
                    report_text(ctx, severity::fatal,
                                "Processing overlays: segment conflict: region to %s, an object to %s\n",
                                {wanted, name});
            }
        if (r->segment == none) {
            index s = find_seg(ctx, wanted, memory_space::unknown);
            // The name is kept even when no segment was found; ov_regions_segments then tries it
            // once more and clears it.
            r->segment_name = wanted;
            if (s != none) {
                r->segment = s;
                r->memory = ctx.segments[s].memory;
            }
        } else if (r->segment_name != wanted) {
            report_text(ctx, severity::fatal, "A var or module requires seg %s; conflicts with Overlay region's %s\n",
                        {wanted, r->segment_name});
        }
    }
    if (r->segment != none) {
        for (index b : o.region_circular) t.allocations[b].segment_name = r->segment_name;
        for (index b : o.region_relocatable) t.allocations[b].segment_name = r->segment_name;
    }

    std::int64_t size = 0;
    for (index b : o.region_relocatable) size += t.allocations[b].length;
    // A circular block counts as a power of two, taken for one word more than its length. For
    // length 7, circ_step(8) gives 8 when mmap_seen is set and 16 when it is not; with relocatable
    // blocks of 10 and 5 words the size is 23 or 31.
    for (index b : o.region_circular) size += circ_step(ctx, t.allocations[b].length + 1);
    o.maximum_size = size;
}

namespace {

bool needs_table(const link_context& ctx) {
    for (const overlay_record& o : ctx.overlay_set.list)
        if (o.load_type == overlay_load::byte || o.load_type == overlay_load::segment) return true;
    return false;
}

// Copies each region's length, memory and segment name into its symbols and block, so all three
// must be settled before the call. A data region needs a module beside its variable, and the
// "_mod" ending keeps the two names apart; a program region is a module itself, with a label of
// the same name at its start.
void make_region_symbols(link_context& ctx) {
    overlay_tables& set = ctx.overlay_set;
    for (overlay_region& r : set.regions) {
        std::string name = "TVN_OVL_REGION_" + std::to_string(r.number);
        if (r.memory == memory_space::data) {
            r.module = make_symbol(ctx, name.substr(0, 28) + "_mod",
                                   symbol_fields{.kind = symbol_kind::module, .memory = memory_space::program});
            make_symbol(ctx, name, symbol_fields{.kind = symbol_kind::global_declaration});
            make_symbol(ctx, name,
                        symbol_fields{.kind = symbol_kind::variable, .memory = memory_space::data, .length = r.length});
            r.allocation = make_alc(ctx, alc_fields{.type = alc_type::variables, .segment_name = r.segment_name,
                                                    .length = r.length, .memory = memory_space::data});
        } else {
            r.module = make_symbol(ctx, name,
                                   symbol_fields{.kind = symbol_kind::module, .memory = memory_space::program,
                                                 .length = r.length});
            make_symbol(ctx, name, symbol_fields{.kind = symbol_kind::label, .memory = memory_space::program, .length = 0});
            r.allocation = make_alc(ctx, alc_fields{.type = alc_type::module_code, .segment_name = r.segment_name,
                                                    .length = r.length, .memory = memory_space::program});
        }
    }
    // Cleared first, because ovl_write_table takes none as the sign that there is no table to
    // write.
    set.table_module = set.table_symbol = set.count_symbol = none;
    if (!needs_table(ctx)) return;
    set.table_module = make_symbol(ctx, "OVERLAY_DATA_MODULE",
                                   symbol_fields{.kind = symbol_kind::module, .memory = memory_space::program});
    auto variable = [&](const char* name, std::int64_t length) {
        make_symbol(ctx, name, symbol_fields{.kind = symbol_kind::global_declaration});
        index symbol =
            make_symbol(ctx, name, symbol_fields{.kind = symbol_kind::variable, .memory = memory_space::data, .length = length});
        make_alc(ctx, alc_fields{.type = alc_type::variables, .length = length, .memory = memory_space::data});
        return symbol;
    };
    set.count_symbol = variable("TVN_OVL_CNT", 1);
    // Six words per overlay, as ovl_write_table fills them: three overlays need 18.
    set.table_symbol = variable("TVN_OVERLAY_TABLE", 6 * static_cast<std::int64_t>(set.list.size()));
}

}  // namespace

void finish_overlay_objects(link_context& ctx) {
    overlay_tables& set = ctx.overlay_set;
    for (overlay_region& r : set.regions) {
        std::int64_t largest = 0;
        for (index o : r.overlays) largest = std::max(largest, set.list[o].maximum_size);
        // The overlays of a region share its space, so the largest one sets the length, plus one
        // word: sizes 26 and 40 give 41, and a region without overlays gets 1.
        r.length = 1 + largest;
    }
    ov_regions_segments(ctx);
    make_region_symbols(ctx);
    // The resident blocks join the normal placement after every other block.
    symbol_tables& t = ctx.tables;
    for (const overlay_record& o : set.list) {
        for (index b : o.resident)
            (t.allocations[b].address[0] >= 0 ? t.abs_list : t.free_list).push_back(b);
        for (index b : o.resident_circular) t.circ_list.push_back(b);
    }
}

void finish_overlays(link_context& ctx) {
    // A failed link keeps its tables: end_link removes what it wrote.
    if (ctx.link_error) return;
    // The command files are written while the tables still exist; after the reset overlays_in_use
    // answers false.
    write_split_commands(ctx);
    ctx.overlay_set = overlay_tables{};
}

}  // namespace klink
