/*
 * Ties references between modules to their definitions and collects the names that have none.
 * resolve_globals adds the run-time symbols if the settings ask for them, checks the module names,
 * then groups the globals by name once and uses the groups both to find clashes and to bind
 * externals. The name tables hold views into the symbol table, so no name may move while they are
 * in use. A clash sets ctx.link_error and the work goes on, so one run can show several.
 * Unresolved names wait in ctx.unresolved for report_unresolved.
 */
#include "klink/resolution.hpp"

#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_map>

#include "klink/architecture.hpp"
#include "klink/exe_inputs.hpp"
#include "klink/link_context.hpp"
#include "klink/report.hpp"
#include "klink/symbol_table.hpp"

namespace klink {
namespace {

// Goes from the symbol to its module's symbol, and from there to the slot in the module table. A
// gap anywhere on that path gives an empty name, which makes report_reference fall back to the
// plain message.
std::string module_file_of(const link_context& ctx, index symbol) {
    index module = ctx.tables.symbols[symbol].module;
    if (module == none) return {};
    index slot = ctx.tables.symbols[module].module_slot;
    return slot == none || slot >= ctx.tables.modules.size() ? std::string() : ctx.tables.modules[slot].file;
}

void report_reference(link_context& ctx, const unresolved_entry& entry) {
    if (ctx.options.style != vsx::diagnostics_style::gnu || entry.file.empty()) {
        report(ctx, msg::unresolved_reference, {entry.name});
        return;
    }
    report_at(ctx, entry.file, 0, msg::unresolved_reference, {entry.name}, " (in module " + entry.module_name + ")");
}

// A number for each of a set of names: an open hash table, at most half
// full, of views of the names (which stay where they are while it is used)
// and their numbers.
class name_numbers {
public:
    // The room is a power of two, which the masking in lookup needs, and at least twice the
    // expected count: 0 or 8 names get 16 places, 10 names get 32.
    explicit name_numbers(std::size_t expected) {
        std::size_t room = 16;
        while (room < 2 * expected) room *= 2;
        slots_.assign(room, slot{});
    }

    // The number of name, which is given number if it has none yet; true
    // when it was given.
    std::pair<std::size_t&, bool> try_emplace(std::string_view name, std::size_t number) {
        const std::uint32_t key = name_hash(name);
        std::size_t at = lookup(name, key);
        if (slots_[at].used) return {slots_[at].number, false};
        // Growing at half full keeps free places in the table, without which the probe in lookup
        // might not end. With 16 places the eighth name still fits (2 * 8 = 16) and the ninth
        // doubles the table. The place found before is stale after that, so it is looked up again.
        if (2 * (used_ + 1) > slots_.size()) {
            grow();
            at = lookup(name, key);
        }
        slots_[at] = slot{name, number, key, true};
        ++used_;
        // The reference points into slots_, so it holds only until a later insertion makes the
        // table grow; callers use it at once.
        return {slots_[at].number, true};
    }

    // The number of name, or nullptr.
    const std::size_t* find(std::string_view name) const {
        const slot& found = slots_[lookup(name, name_hash(name))];
        return found.used ? &found.number : nullptr;
    }

private:
    struct slot {
        std::string_view name{};
        std::size_t number = 0;
        std::uint32_t key = 0;
        bool used = false;
    };

    // The place of name, or the free place where it would go.
    std::size_t lookup(std::string_view name, std::uint32_t key) const {
        // The size is a power of two, so the mask does the work of a remainder, and a probe that
        // runs past the last place goes on at the first.
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = key & mask;
        while (slots_[at].used && !(slots_[at].key == key && slots_[at].name == name)) at = (at + 1) & mask;
        return at;
    }

    void grow() {
        std::vector<slot> old = std::move(slots_);
        slots_.assign(2 * old.size(), slot{});
        const std::size_t mask = slots_.size() - 1;
        // The old names all differ, so finding a free place is enough and no names are compared.
        // The stored key saves hashing them again.
        for (const slot& s : old) {
            if (!s.used) continue;
            std::size_t at = s.key & mask;
            while (slots_[at].used) at = (at + 1) & mask;
            slots_[at] = s;
        }
    }

    std::vector<slot> slots_;
    std::size_t used_ = 0;
};

}  // namespace

namespace {

// The symbols a C program expects of its run time.
void make_run_time_symbols(link_context& ctx) {
    const architecture_settings& a = ctx.arch();
    memory_space stack_memory = ctx.settings.pm_stack ? memory_space::program : memory_space::data;
    // The highest RAM address seen in the stack's memory and in data memory; each stays 0 when no
    // segment qualifies.
    std::int64_t top = 0;
    std::int64_t data_top = 0;
    for (const segment& seg : ctx.segments) {
        if (seg.rom || seg.port) continue;
        // On a p_variant processor only internal segments count towards the tops.
        if (a.p_variant && !is_internal_segment(ctx, seg)) continue;
        // The last address inside the segment: start 15360 with length 1024 ends at 16383.
        std::int64_t end = seg.start + seg.length - 1;
        if (seg.memory == stack_memory) top = std::max(top, end);
        if (seg.memory == memory_space::data) data_top = std::max(data_top, end);
    }
    long h = ctx.settings.heap_size;

    make_symbol(ctx, "____compiler",
                symbol_fields{.kind = symbol_kind::module, .memory = memory_space::program, .address = -1, .length = 0});
    // Each name gets a global declaration, then the variable itself, then an allocation block at
    // the same address, so that the space counts as taken.
    auto variable = [&](const char* name, memory_space memory, std::int64_t length, const alc_fields& block) {
        make_symbol(ctx, name, symbol_fields{.kind = symbol_kind::global_declaration});
        make_symbol(ctx, name,
                    symbol_fields{.kind = symbol_kind::variable, .memory = memory, .address = block.address,
                                  .length = length});
        make_alc(ctx, block);
    };
    variable("____top_of_ram", stack_memory, 1,
             alc_fields{.type = alc_type::variables, .address = top, .length = 1, .memory = stack_memory,
                        .is_static = true});
    bool pm = stack_memory == memory_space::program;
    // With the stack in program memory it starts right below ____top_of_ram. In data memory the
    // heap lies between them: top 16383 and a heap size of 1000 put the stack at 15383.
    variable("____top_of_stack", stack_memory, 1,
             alc_fields{.type = alc_type::variables, .address = pm ? top - 1 : top - h, .length = 1,
                        .memory = pm ? memory_space::program : memory_space::data, .is_static = true});
    // With the same numbers the block starts at 16383 - 1000 + 1 = 15384 and is 999 long. It ends
    // at 16382, one above the stack and one below ____top_of_ram.
    variable("____heap", memory_space::data, h - 2,
             alc_fields{.type = alc_type::variables, .address = data_top - h + 1, .length = h - 1,
                        .memory = memory_space::data, .is_static = true});
    if (!a.p_variant) return;
    for (const char* name : {"DMPGREG", "PMPGREG"}) {
        // The address stays -1 when the architecture has no port segment of that name; the symbol
        // is made all the same.
        std::int64_t address = -1;
        for (const segment& seg : ctx.segments)
            if (seg.port && seg.name == name) {
                address = seg.start;
                break;
            }
        make_symbol(ctx, name, symbol_fields{.kind = symbol_kind::global_declaration});
        make_symbol(ctx, name,
                    symbol_fields{.kind = symbol_kind::port, .memory = memory_space::data, .address = address, .length = 1});
        make_alc(ctx, alc_fields{.type = alc_type::port, .address = address, .length = 1, .memory = memory_space::data});
    }
}

void check_modules(link_context& ctx) {
    symbol_tables& t = ctx.tables;
    // Every pair of equal names, reported from the earlier one of the pair.
    // The names are looked at where they lie: no symbol is made while the
    // link resolves.
    name_numbers later(t.modules.size());
    // The first pass counts how often each module name occurs.
    for (const module_lists& m : t.modules) ++later.try_emplace(t.symbols[m.symbol].name, 0).first;
    for (const module_lists& m : t.modules) {
        const std::string& name = t.symbols[m.symbol].name;
        // Taking one off leaves the number of modules of that name still to come. Three equal
        // names give 2, 1 and 0 reports, one for each pair.
        std::size_t pairs = --later.try_emplace(name, 0).first;
        for (std::size_t i = 0; i < pairs; ++i) report(ctx, msg::duplicate_module, {name});
        if (pairs > 0) ctx.link_error = true;
    }
}

// The globals of the linkable list from its first global declaration on,
// grouped by name in list order. Modules neither clash with globals nor
// resolve externals. The groups lie one after another in members, each
// in list order; a name is looked up once, in the names of the symbols.
struct global_groups {
    // Starts with a small empty table, so a lookup finds nothing, rather than failing, when there
    // are no globals.
    name_numbers by_name{0};  // the group of a name
    std::vector<std::size_t> starts;                              // group g: members[starts[g], starts[g + 1])
    std::vector<index> members;
    std::vector<std::size_t> group_at;  // the group of linkable[first_global + i], none for a module

    std::span<const index> group(std::size_t g) const {
        return std::span<const index>(members).subspan(starts[g], starts[g + 1] - starts[g]);
    }
};

// A counting sort in three passes: number the names and count their globals, turn the counts into
// start positions, then put each global in its place. The names a, b, a give sizes 2 and 1, starts
// 0, 2, 3, and members holding both a entries before b.
global_groups group_globals(const link_context& ctx) {
    const symbol_tables& t = ctx.tables;
    global_groups groups;
    if (t.first_global == none) return groups;
    const std::size_t count = t.linkable.size() - t.first_global;
    groups.by_name = name_numbers(count);
    groups.group_at.assign(count, none);
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < count; ++i) {
        const symbol_record& record = t.symbols[t.linkable[t.first_global + i]];
        if (record.kind == symbol_kind::module) continue;
        // The next free group number is offered, so groups are numbered by the first appearance of
        // their name; a known name gives back its old number.
        auto [group, added] = groups.by_name.try_emplace(record.name, sizes.size());
        if (added) sizes.push_back(0);
        groups.group_at[i] = group;
        ++sizes[group];
    }
    groups.starts.resize(sizes.size() + 1, 0);
    for (std::size_t g = 0; g < sizes.size(); ++g) groups.starts[g + 1] = groups.starts[g] + sizes[g];
    groups.members.resize(groups.starts.back());
    // The next free position of each group. Going through the list in its own order keeps each
    // group in list order, which check_globals relies on.
    std::vector<std::size_t> filled(groups.starts.begin(), groups.starts.end() - 1);
    for (std::size_t i = 0; i < count; ++i)
        if (groups.group_at[i] != none) groups.members[filled[groups.group_at[i]]++] = t.linkable[t.first_global + i];
    return groups;
}

// Compares each global with the later ones of its group, so a clashing pair is reported once and
// from the earlier side.
void check_globals(link_context& ctx, const global_groups& groups) {
    const symbol_tables& t = ctx.tables;
    if (t.first_global == none) return;
    std::vector<std::size_t> seen(groups.starts.empty() ? 0 : groups.starts.size() - 1, 0);
    for (std::size_t i = t.first_global; i < t.linkable.size(); ++i) {
        index earlier = t.linkable[i];
        const symbol_record& record = t.symbols[earlier];
        if (record.kind == symbol_kind::module) continue;
        const std::size_t g = groups.group_at[i - t.first_global];
        const std::span<const index> group = groups.group(g);
        // Because the group is in list order, the count after this step is the position just past
        // the current global. The first of three starts comparing at 1, the last at 3, where
        // nothing is left.
        std::size_t from = ++seen[g];
        for (std::size_t j = from; j < group.size(); ++j) {
            index later_one = group[j];
            // Several globals of one name within one module are no clash.
            if (t.symbols[later_one].module == record.module) continue;
            report(ctx, msg::global_in_two_modules,
                   {record.name, module_name_of(ctx, later_one), module_name_of(ctx, earlier)});
            ctx.link_error = true;
        }
    }
}

void bind_externals(link_context& ctx, const global_groups& groups) {
    symbol_tables& t = ctx.tables;
    for (const module_lists& m : t.modules) {
        for (index external : m.externals) {
            symbol_record& ext = t.symbols[external];
            // An entry of the list that is no longer an external needs no definition.
            if (ext.kind != symbol_kind::external) continue;
            // Cleared first, so that a binding from an earlier pass cannot outlive its reason.
            ext.definition = none;
            index first = none;
            if (const std::size_t* group = groups.by_name.find(ext.name)) {
                for (index candidate : groups.group(*group)) {
                    // A module's own global does not satisfy its external; the definition has to
                    // come from another module.
                    if (t.symbols[candidate].module == ext.module) continue;
                    if (first == none) {
                        first = candidate;
                    } else {
                        report(ctx, msg::global_in_two_modules,
                               {ext.name, module_name_of(ctx, first), module_name_of(ctx, candidate)});
                        ctx.link_error = true;
                    }
                    // Further candidates are reported against the first one, and the last one seen
                    // stays as the definition; link_error is set by then.
                    ext.definition = candidate;
                }
            }
            if (ext.definition != none) {
                if (!ctx.exe_inputs.empty()) note_referenced_import(ctx, ext.definition);
                continue;
            }
            // One entry is kept for each name. Later references only add their boot pages, so the
            // module and file shown are those of the first one met.
            auto known = ctx.unresolved_by_name.find(ext.name);
            if (known != ctx.unresolved_by_name.end()) {
                ctx.unresolved[known->second].boot_pages |= ext.boot_pages;
                continue;
            }
            // The map holds positions in ctx.unresolved, so the size is taken before the push, and
            // entries must not be reordered without updating the map.
            ctx.unresolved_by_name.emplace(ext.name, ctx.unresolved.size());
            ctx.unresolved.push_back(unresolved_entry{ext.name, module_name_of(ctx, external), ext.boot_pages, external,
                                                      module_file_of(ctx, external)});
        }
    }
}

}  // namespace

void resolve_globals(link_context& ctx) {
    // This has to come first: making symbols later could move the names that the tables below hold
    // views of.
    if (ctx.settings.c_run_time) make_run_time_symbols(ctx);
    check_modules(ctx);
    global_groups groups = group_globals(ctx);
    check_globals(ctx, groups);
    bind_externals(ctx, groups);
    ctx.unresolved_pending = !ctx.unresolved.empty();
}

void report_unresolved(link_context& ctx) {
    bool reported = false;
    for (const unresolved_entry& entry : ctx.unresolved) {
        // A name that matches a port segment of the architecture is passed over and does not count
        // as reported.
        bool is_port = std::any_of(ctx.segments.begin(), ctx.segments.end(),
                                   [&](const segment& seg) { return seg.port && seg.name == entry.name; });
        if (is_port) continue;
        // An editor is told where the reference is: the referring module's
        // object file, and the module.
        report_reference(ctx, entry);
        reported = true;
    }
    // The closing message comes once, after all the names, because as a fatal one it ends the link
    // and would hide any names still to come.
    if (reported) report(ctx, msg::libraries_searched, {ctx.lib_search_path});
}

}  // namespace klink
