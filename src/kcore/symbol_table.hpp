#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kcore {

enum class symbol_kind { fresh, code_reference, variable, port, external, label, module, do_end, segment };

struct symbol {
    std::string name;
    symbol_kind kind = symbol_kind::fresh;
    std::int32_t value = 0;  // label address, module ABS address
    std::int32_t size = 0;   // variable length
    // GNU-style messages only: where the name was first read.
    std::string first_file;
    std::int32_t first_line = 0;
};

using symbol_id = std::int32_t;

// The symbols of one module. Lookups go through an open-addressing index of
// ids (the names live once, in the entries); the 128 chains, newest first,
// exist for the end-of-module walk, whose order users see.
class symbol_table {
public:
    static constexpr int bucket_count = 128;

    // The entry of name, entered as fresh when it is not there yet.
    symbol_id intern(std::string_view name);
    // intern() of name in capitals, without making the capitalised copy
    // unless the name is new.
    symbol_id intern_capitalised(std::string_view name);

    symbol& operator[](symbol_id id) { return entries_[static_cast<std::size_t>(id)]; }
    const symbol& operator[](symbol_id id) const { return entries_[static_cast<std::size_t>(id)]; }

    // Every symbol, bucket 0 to 127, each bucket newest first.
    void walk(const std::function<void(const symbol&)>& visit) const;

    // The bucket of a name: the 16-bit signed sum of its character codes modulo 128.
    static int bucket_of(std::string_view name);

private:
    struct index_slot {
        std::uint32_t hash = 0;
        symbol_id id = -1;  // -1: empty
    };
    std::deque<symbol> entries_;  // a deque: entries (and their names' storage) never move
    std::vector<symbol_id> next_in_bucket_;
    std::array<symbol_id, bucket_count> heads_ = make_empty_heads();
    std::vector<index_slot> index_;  // a power of two of slots, at most half full

    template <bool capitalise>
    symbol_id find_or_add(std::string_view name);
    void grow_index();

    static std::array<symbol_id, bucket_count> make_empty_heads() {
        std::array<symbol_id, bucket_count> heads{};
        heads.fill(-1);
        return heads;
    }
};

// The addresses of the DO-loop ends known in the module, walked as 128
// buckets (address modulo 128), newest first in each.
class do_address_table {
public:
    // True when the address was not recorded yet (and records it).
    bool insert(std::int32_t address);
    bool contains(std::int32_t address) const { return known_.contains(address); }
    void walk(const std::function<void(std::int32_t)>& visit) const;

private:
    std::unordered_set<std::int32_t> known_;
    std::array<std::vector<std::int32_t>, 128> buckets_;
};

}  // namespace kcore
