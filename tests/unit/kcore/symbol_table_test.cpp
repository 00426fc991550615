/*
 * Checks how symbol_table gives out ids and how both it and do_address_table are walked. Interning
 * a name either finds its entry or adds one with the next id, so many tests simply intern again
 * and compare ids. Walk order depends on the bucket, the sum of the characters modulo 128, and on
 * age within it. The larger tests fill the tables far enough to show that growth loses or changes
 * nothing.
 */
#include <cstdint>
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
    table.walk([&](const kcore::symbol& s) { order.emplace_back(s.name); });
    EXPECT_EQ(order, (std::vector<std::string>{"BA", "AB", "B", "C"}));
    // Ids count up from 0 at a name's first intern: C is 0 and B is 1, and the repeated B added no
    // entry.
    EXPECT_EQ(table.intern("B"), 1);
}

// The scanner's look-up by words and the look-up by text find the same
// entries, with and without capitals, for names short and long.
TEST(symbol_table, words_and_text_find_the_same_entry) {
    symbol_table table;
    table.expect_names(5000);
    const std::string names[] = {"A", "ABC", "LABEL_12", "BUFFER_123", std::string(16, 'Q'), std::string(17, 'Q'),
                                 std::string(32, 'Z'), "A!#$@~_9"};
    for (const std::string& name : names) {
        const kcore::name_words words = kcore::name_words::of(name);
        // The caller passes the hash here, while the look-up by text works from the name alone, so
        // both must lead to one entry.
        const symbol_table::interned found = table.intern(words, words.hash());
        EXPECT_EQ(found.name, name);
        EXPECT_EQ(table.intern(name), found.id) << name;
        EXPECT_EQ(std::string_view(table[found.id].name), name);
        // The terminator must follow the last character even when the name fills all 32.
        EXPECT_EQ(table[found.id].name.c_str()[name.size()], '\0');
    }
    // Small letters: capitalised they are the same entry; as written, another.
    const kcore::symbol_id upper = table.intern("LABEL_12");
    EXPECT_EQ(table.intern_capitalised("label_12"), upper);
    EXPECT_EQ(table.intern_capitalised("Label_12"), upper);
    EXPECT_NE(table.intern("label_12"), upper);
    // Names past 32 characters (never read by the scanner) still differ in full.
    EXPECT_NE(table.intern(std::string(40, 'A')), table.intern(std::string(39, 'A') + "B"));
    EXPECT_EQ(table.intern(std::string(40, 'A')), table.intern(std::string(40, 'A')));
}

// Many names: the index grows, and every name keeps its entry.
TEST(symbol_table, many_names_keep_their_entries) {
    symbol_table table;
    std::vector<kcore::symbol_id> ids;
    for (int i = 0; i < 20000; ++i) ids.push_back(table.intern("NAME_" + std::to_string(i)));
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(ids[static_cast<std::size_t>(i)], i);
        ASSERT_EQ(table.intern("NAME_" + std::to_string(i)), i);
        ASSERT_EQ(std::string_view(table[i].name), "NAME_" + std::to_string(i));
    }
}

// 130 % 128 is 2, so 130 and 2 share a bucket and the newer 2 comes first. The refused second
// insert of 2 neither repeats nor moves it.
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

TEST(symbol_table, do_addresses_known_through_growth) {
    kcore::do_address_table table;
    EXPECT_FALSE(table.contains(0));
    // 0, -1 and both ends of the 32-bit range are ordinary addresses here, so none may be mistaken
    // for an empty slot.
    const std::int32_t edges[] = {0, -1, 1, INT32_MIN, INT32_MAX, -128, 128, 63, 64, 150000, (1 << 24) - 1, 1 << 24};
    for (std::int32_t a : edges) EXPECT_TRUE(table.insert(a)) << a;
    for (std::int32_t a = 1000; a < 3000; a += 3) EXPECT_TRUE(table.insert(a)) << a;
    for (std::int32_t a : edges) {
        EXPECT_TRUE(table.contains(a)) << a;
        EXPECT_FALSE(table.insert(a)) << a;
    }
    // Only 1000, 1003 and so on up to 2998 went in, so the two addresses between neighbours must
    // stay unknown.
    for (std::int32_t a = 1000; a < 3000; ++a) EXPECT_EQ(table.contains(a), (a - 1000) % 3 == 0) << a;
    EXPECT_FALSE(table.contains(2));
    EXPECT_FALSE(table.contains(INT32_MAX - 1));
}

TEST(symbol_table, default_and_empty_names) {
    const kcore::symbol fresh;
    EXPECT_TRUE(fresh.name.empty());
    // EXPECT_STREQ treats a null pointer as different from "", so c_str() must point at a real
    // empty string.
    EXPECT_STREQ(fresh.name.c_str(), "");
    symbol_table table;
    const kcore::symbol_id empty = table.intern("");
    EXPECT_EQ(table.intern(""), empty);
    EXPECT_EQ(std::string_view(table[empty].name), "");
    EXPECT_STREQ(table[empty].name.c_str(), "");
}

}  // namespace
