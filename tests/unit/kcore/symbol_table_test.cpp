#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kcore/symbol_table.hpp"

namespace {

using kcore::symbol_table;

TEST(symbol_table, buckets_are_the_character_sum_modulo_128) {
    EXPECT_EQ(symbol_table::bucket_of("A"), 65);
    EXPECT_EQ(symbol_table::bucket_of("AB"), (65 + 66) % 128);
    EXPECT_EQ(symbol_table::bucket_of(""), 0);
    EXPECT_EQ(symbol_table::bucket_of(std::string(32, '~')), (126 * 32) % 128);
}

TEST(symbol_table, walk_is_by_bucket_then_newest_first) {
    symbol_table table;
    // "AB" and "BA" share bucket 3; "B" is in bucket 66, "C" in 67.
    for (const char* name : {"C", "B", "AB", "BA", "B"}) table.intern(name);
    std::vector<std::string> order;
    table.walk([&](const kcore::symbol& s) { order.push_back(s.name); });
    EXPECT_EQ(order, (std::vector<std::string>{"BA", "AB", "B", "C"}));
    EXPECT_EQ(table.intern("B"), 1);
}

TEST(symbol_table, do_addresses_walk_by_bucket_newest_first) {
    kcore::do_address_table table;
    EXPECT_TRUE(table.insert(130));
    EXPECT_TRUE(table.insert(2));
    EXPECT_TRUE(table.insert(1));
    EXPECT_FALSE(table.insert(2));
    std::vector<int> order;
    table.walk([&](std::int32_t a) { order.push_back(a); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 130}));
}

}  // namespace
