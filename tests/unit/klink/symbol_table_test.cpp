/*
 * Checks how symbols and blocks are entered in the link tables and found again. Symbols go to the
 * module made last, so a test makes a module before it adds names, and blocks pick up the symbols
 * made before them. The tests keep indexes into the shared tables and compare them to tell whether
 * two calls reached the same record. Global resolution runs after all modules are in, and the name
 * index is tested apart, on a plain vector of records.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "klink/link_context.hpp"
#include "klink/reference_lookup.hpp"
#include "klink/report.hpp"
#include "klink/resolution.hpp"
#include "klink/symbol_table.hpp"

namespace {

using klink::symbol_fields;
using klink::symbol_kind;

// The framework builds a fresh fixture for each test, so every test starts with an empty context
// and its own output stream. The stream is closed before the context member is destroyed.
struct tables : testing::Test {
    tables() { ctx.out = std::tmpfile(); }
    ~tables() override { std::fclose(ctx.out); }

    klink::index module(const char* name) {
        return klink::make_symbol(ctx, name, symbol_fields{.kind = symbol_kind::module, .memory = klink::memory_space::program});
    }
    klink::index add(const char* name, symbol_kind kind) { return klink::make_symbol(ctx, name, symbol_fields{.kind = kind}); }
    // Needs a module to have been made, since it indexes the module list by the current one. A
    // later module() call changes which lists it answers.
    const klink::module_lists& current() const { return ctx.tables.modules[ctx.tables.current_module]; }

    klink::link_context ctx;
};

// Whichever call comes first creates the record and the other one returns it. The record ends up
// as a label in both orders, and the two symbols counted are the module and X.
TEST_F(tables, a_global_declared_before_or_after_its_definition_is_one_record) {
    for (bool declared_first : {true, false}) {
        // Starts the second pass from empty tables; the counts below would otherwise include the
        // records of the first.
        ctx.tables = klink::symbol_tables{};
        module("M");
        klink::index first = add("X", declared_first ? symbol_kind::global_declaration : symbol_kind::label);
        klink::index second = add("X", declared_first ? symbol_kind::label : symbol_kind::global_declaration);
        EXPECT_EQ(first, second);
        ASSERT_EQ(current().globals.size(), 1u);
        EXPECT_EQ(ctx.tables.symbols[current().globals[0]].kind, symbol_kind::label);
        EXPECT_EQ(ctx.tables.symbols.size(), 2u);
    }
}

// The name has 36 characters and 32 are kept: the 26 letters and the digits 0 to 5. "ABCD..." and
// "DCBA" share a bucket because their first four characters have the same sum, and the bucket
// keeps them in order of entry.
TEST_F(tables, names_are_cut_and_hashed) {
    module("M");
    klink::index x = add("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", symbol_kind::label);
    EXPECT_EQ(ctx.tables.symbols[x].name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    klink::index y = add("DCBA", symbol_kind::label);
    const auto& bucket = ctx.tables.buckets[static_cast<std::size_t>(klink::hash_bucket("ABCD"))];
    ASSERT_EQ(bucket.size(), 2u);
    EXPECT_EQ(bucket[0], x);
    EXPECT_EQ(bucket[1], y);
}

// Past a few dozen names a module's indexes become hash tables: every name
// is still found, and the first record entered under a name stays its own.
TEST_F(tables, many_names_of_a_module_are_all_found) {
    const klink::index m = module("M");
    auto name = [](int i) { return "L" + std::to_string(i); };
    std::vector<klink::index> labels;
    for (int i = 0; i < 40; ++i) labels.push_back(add(name(i).c_str(), symbol_kind::label));
    // L3 is not global yet, so a second definition makes a new record. The declarations below
    // still reach the first one, which is why 40 globals are counted and not 41.
    const klink::index again = add("L3", symbol_kind::label);
    EXPECT_NE(again, labels[3]);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(add(name(i).c_str(), symbol_kind::global_declaration), labels[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(current().globals.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(klink::find_module_symbol(ctx, m, name(i)), labels[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(klink::find_module_symbol(ctx, m, "L40"), klink::none);
    EXPECT_EQ(klink::find_module_symbol(ctx, m, "M"), m);
    // A global's record takes a later definition in its module.
    EXPECT_EQ(add("L39", symbol_kind::variable), labels[39]);
    EXPECT_EQ(ctx.tables.symbols[labels[39]].kind, symbol_kind::variable);
}

// The declaration of X in B already has a record, so both external requests are served by one list
// entry, and Y makes the second. After resolution B's record points at A's definition. Y is asked
// for in B and C but reported once, under B, the first to ask.
TEST_F(tables, externals_resolve_to_the_last_definition_and_stay_listed_once) {
    module("A");
    add("X", symbol_kind::global_declaration);
    add("X", symbol_kind::label);
    module("B");
    klink::index ext = add("X", symbol_kind::global_declaration);
    add("X", symbol_kind::external);
    add("X", symbol_kind::external);
    add("Y", symbol_kind::external);
    module("C");
    add("Y", symbol_kind::external);
    EXPECT_EQ(current().externals.size(), 1u);
    EXPECT_EQ(ctx.tables.modules[1].externals.size(), 2u);
    klink::resolve_globals(ctx);
    EXPECT_EQ(ctx.tables.symbols[ext].definition, ctx.tables.modules[0].globals[0]);
    ASSERT_EQ(ctx.unresolved.size(), 1u);
    EXPECT_EQ(ctx.unresolved[0].name, "Y");
    EXPECT_EQ(ctx.unresolved[0].module_name, "B");
    EXPECT_TRUE(ctx.unresolved_pending);
}

// The first block covers both one-word variables: the first becomes its owner, and the second is
// linked to it too. A block with an address goes to the absolute list, a circular one to the
// circular list, and one with neither to the free list. The lists hold the blocks' positions, here
// 0, 1 and 2 in order of creation.
TEST_F(tables, blocks_go_to_their_lists_and_link_their_symbols) {
    module("M");
    klink::index a = klink::make_symbol(ctx, "A", symbol_fields{.kind = symbol_kind::variable, .memory = klink::memory_space::data, .length = 1});
    klink::index b = klink::make_symbol(ctx, "B", symbol_fields{.kind = symbol_kind::variable, .memory = klink::memory_space::data, .length = 1});
    klink::index block = klink::make_alc(ctx, klink::alc_fields{.type = klink::alc_type::variables, .length = 2, .memory = klink::memory_space::data});
    EXPECT_EQ(ctx.tables.allocations[block].owner, a);
    EXPECT_EQ(ctx.tables.symbols[b].allocation, block);
    klink::make_alc(ctx, klink::alc_fields{.type = klink::alc_type::variables, .address = 0x10, .length = 1, .memory = klink::memory_space::data});
    klink::make_alc(ctx, klink::alc_fields{.type = klink::alc_type::variables, .length = 4, .memory = klink::memory_space::data, .circular = true});
    EXPECT_EQ(ctx.tables.free_list, std::vector<klink::index>{0});
    EXPECT_EQ(ctx.tables.abs_list, std::vector<klink::index>{1});
    EXPECT_EQ(ctx.tables.circ_list, std::vector<klink::index>{2});
}

}  // namespace

// The index keeps the first symbol of each name, whether it holds a few
// names or enough to go into its table, and names that share a start or an
// end (as many do) stay apart.
TEST(name_index, first_symbol_of_each_name_among_few_and_many) {
    for (std::size_t count : {std::size_t{5}, std::size_t{300}}) {
        std::vector<klink::symbol_record> symbols;
        for (std::size_t i = 0; i < count; ++i) {
            klink::symbol_record record;
            // Even numbers stand bare and odd ones get "_x", so "..._4" and "..._3_x" exist while
            // "..._2_x" does not. The lookups at the end rely on this.
            record.name = "module_common_prefix_" + std::to_string(i) + (i % 2 ? "_x" : "");
            symbols.push_back(record);
        }
        klink::symbol_record again;
        // Repeats the name at position 4 under a new last position, 5 or 300. The search has to
        // keep answering 4.
        again.name = symbols[4].name;
        symbols.push_back(again);
        klink::name_index names;
        for (std::size_t i = 0; i < symbols.size(); ++i) names.emplace(symbols[i].name, i, symbols);
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(names.find(symbols[i].name, symbols), i) << symbols[i].name;
        EXPECT_EQ(names.find("module_common_prefix_4", symbols), 4u);
        EXPECT_EQ(names.find("module_common_prefix_2_x", symbols), klink::none);
        EXPECT_EQ(names.find("", symbols), klink::none);
        EXPECT_EQ(names.find("module_common_prefix_", symbols), klink::none);
    }
}
