#include "klink/symbol_table.hpp"

#include <algorithm>

#include "klink/report.hpp"

namespace klink {
namespace {

void enter_in_hash(link_context& ctx, index symbol) {
    const std::string& name = ctx.tables.symbols[symbol].name;
    int bucket = hash_bucket(name);
    if (bucket < 0 || bucket >= static_cast<int>(hash_buckets))
        report(ctx, msg::hash_out_of_range, {name, bucket, static_cast<int>(hash_buckets)});
    ctx.tables.buckets[static_cast<std::size_t>(bucket)].push_back(symbol);
}

module_lists* current_lists(link_context& ctx) {
    index slot = ctx.tables.current_module;
    return slot == none ? nullptr : &ctx.tables.modules[slot];
}

void fill(symbol_record& record, const symbol_fields& fields) {
    record.kind = fields.kind;
    record.memory = fields.memory;
    record.address.fill(fields.address);
    record.length = fields.length;
    record.offset = fields.offset;
    record.circular = fields.circular;
    record.rom = fields.rom;
}

// hash: the name_hash of the symbol's name.
void add_to_globals(link_context& ctx, module_lists& lists, index symbol, std::uint32_t hash) {
    symbol_record& record = ctx.tables.symbols[symbol];
    lists.globals.push_back(symbol);
    lists.global_by_name.emplace(record.name, hash, symbol, ctx.tables.symbols);
    record.in_module_globals = true;
    if (ctx.tables.first_global == none) ctx.tables.first_global = ctx.tables.linkable.size();
    ctx.tables.linkable.push_back(symbol);
    record.in_linkable = true;
}

index new_record(link_context& ctx, std::string_view name, const symbol_fields& fields) {
    symbol_tables& t = ctx.tables;
    index symbol = t.symbols.size();
    symbol_record& record = t.symbols.emplace_back();
    record.name.assign(name.substr(0, name_limit));
    fill(record, fields);
    record.boot_pages = fields.pages;
    enter_in_hash(ctx, symbol);
    return symbol;
}

void note_blockless(link_context& ctx, index symbol) {
    symbol_kind kind = ctx.tables.symbols[symbol].kind;
    if (kind == symbol_kind::variable || kind == symbol_kind::port) ctx.tables.blockless.push_back(symbol);
}

index make_global_declaration(link_context& ctx, std::string_view name, const symbol_fields& fields) {
    module_lists* lists = current_lists(ctx);
    const std::string_view key = name.substr(0, name_limit);
    const std::uint32_t hash = name_hash(key);
    if (lists) {
        if (index symbol = lists->member_by_name.find(key, hash, ctx.tables.symbols); symbol != none) {
            symbol_record& record = ctx.tables.symbols[symbol];
            if (record.in_module_globals)
                report(ctx, msg::global_twice_in_module, {record.name, module_name_of(ctx, symbol)});
            if (record.in_linkable) report(ctx, msg::global_twice, {record.name});
            add_to_globals(ctx, *lists, symbol, hash);
            return symbol;
        }
    }
    index symbol = new_record(ctx, name, fields);
    if (lists) {
        symbol_record& record = ctx.tables.symbols[symbol];
        record.module = lists->symbol;
        lists->members.push_back(symbol);
        lists->member_by_name.emplace(record.name, hash, symbol, ctx.tables.symbols);
        add_to_globals(ctx, *lists, symbol, hash);
    }
    return symbol;
}

}  // namespace

int hash_bucket(std::string_view name) {
    int sum = 0;
    for (std::size_t i = 0; i < name.size() && i < 4; ++i) sum += static_cast<signed char>(name[i]);
    return sum;
}

void clear_symbol_tables(link_context& ctx) { ctx.tables = symbol_tables{}; }

const std::string& module_name_of(const link_context& ctx, index symbol) {
    static const std::string no_name;
    if (symbol == none || symbol >= ctx.tables.symbols.size()) return no_name;
    index module = ctx.tables.symbols[symbol].module;
    if (module == none) return no_name;
    return ctx.tables.symbols[module].name;
}

index make_symbol(link_context& ctx, std::string_view name, const symbol_fields& fields) {
    if (fields.kind == symbol_kind::global_declaration) return make_global_declaration(ctx, name, fields);

    symbol_tables& t = ctx.tables;
    module_lists* lists = current_lists(ctx);
    const std::string_view key = name.substr(0, name_limit);
    // Hashed once for both of the module's indexes.
    const std::uint32_t hash = name_hash(key);
    // A module record always starts a new module: it never takes over a
    // global of the module before it.
    if (lists && fields.kind != symbol_kind::module) {
        if (index symbol = lists->global_by_name.find(key, hash, t.symbols); symbol != none) {
            symbol_record& record = t.symbols[symbol];
            fill(record, fields);
            record.module = lists->symbol;
            record.allocation = none;
            // A name declared external twice is still one entry of the list.
            if (fields.kind == symbol_kind::external && !record.in_module_externals) {
                lists->externals.push_back(symbol);
                record.in_module_externals = true;
            }
            note_blockless(ctx, symbol);
            return symbol;
        }
    }

    index symbol = new_record(ctx, name, fields);
    symbol_record& record = t.symbols[symbol];
    if (fields.kind == symbol_kind::module) {
        record.module = symbol;
        record.module_slot = t.modules.size();
        module_lists fresh;
        fresh.symbol = symbol;
        // Room for the names of a module of common size at once.
        fresh.members.reserve(16);
        fresh.externals.reserve(8);
        fresh.members.push_back(symbol);
        fresh.member_by_name.emplace(record.name, symbol, t.symbols);
        t.modules.push_back(std::move(fresh));
        t.linkable.push_back(symbol);
        record.in_linkable = true;
        t.current_module = record.module_slot;
        return symbol;
    }
    if (lists) {
        record.module = lists->symbol;
        lists->members.push_back(symbol);
        lists->member_by_name.emplace(record.name, hash, symbol, t.symbols);
        if (fields.kind == symbol_kind::external) {
            lists->externals.push_back(symbol);
            record.in_module_externals = true;
        }
    }
    note_blockless(ctx, symbol);
    return symbol;
}

index make_alc(link_context& ctx, const alc_fields& fields) {
    symbol_tables& t = ctx.tables;
    ALC block;
    block.type = fields.type;
    block.segment_name = fields.segment_name;
    block.address.fill(fields.address);
    block.working.fill(fields.address);
    block.length = std::max<std::int64_t>(fields.length, 0);
    block.memory = fields.memory;
    block.rom = fields.rom;
    block.pages = fields.pages;
    block.is_static = fields.is_static;
    block.data = fields.type == alc_type::variables || fields.type == alc_type::port;
    block.code = fields.type == alc_type::module_code;
    block.port = fields.type == alc_type::port;
    index alc = t.allocations.size();

    if (fields.type == alc_type::module_code) {
        if (module_lists* lists = current_lists(ctx)) {
            block.owner = lists->symbol;
            t.symbols[lists->symbol].allocation = alc;
        }
    } else {
        // Every variable or port still without a block, in creation order.
        std::sort(t.blockless.begin(), t.blockless.end());
        for (index symbol : t.blockless) {
            symbol_record& record = t.symbols[symbol];
            if (record.allocation != none) continue;
            if (record.kind != symbol_kind::variable && record.kind != symbol_kind::port) continue;
            record.allocation = alc;
            if (block.owner == none) block.owner = symbol;
        }
        t.blockless.clear();
    }

    t.allocations.push_back(std::move(block));
    if (fields.address >= 0)
        t.abs_list.push_back(alc);
    else if (fields.circular)
        t.circ_list.push_back(alc);
    else
        t.free_list.push_back(alc);
    return alc;
}

}  // namespace klink
