#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kcore/name_hash.hpp"

namespace kcore {

enum class symbol_kind { fresh, code_reference, variable, port, external, label, module, do_end, segment };

class symbol_table;

// A symbol's name: its characters in the symbol table's name arena, which
// never move, with a NUL after them. The arena keeps the name's length in
// the four bytes before its characters, so the name is one pointer and an
// entry stays small.
class symbol_name {
public:
    symbol_name() = default;

    operator std::string_view() const { return {characters_, size()}; }
    const char* c_str() const { return characters_; }
    const char* data() const { return characters_; }
    std::size_t size() const {
        std::uint32_t length;
        std::memcpy(&length, characters_ - sizeof length, sizeof length);
        return length;
    }
    bool empty() const { return size() == 0; }
    friend bool operator==(const symbol_name& name, std::string_view text) { return std::string_view(name) == text; }

private:
    friend class symbol_table;
    // The characters of a name the arena holds, its length before them.
    explicit symbol_name(const char* characters) : characters_(characters) {}

    // The empty name: a length of 0 and a NUL.
    static constexpr char empty_record[sizeof(std::uint32_t) + 1] = {};
    const char* characters_ = empty_record + sizeof(std::uint32_t);
};

struct symbol {
    symbol_name name;
    symbol_kind kind = symbol_kind::fresh;
    std::int32_t value = 0;  // label address, module ABS address
    std::int32_t size = 0;   // variable length
    // GNU-style messages only: where the name was first read (the file by
    // its number in the symbol table's file names, 0 for none).
    std::int32_t first_line = 0;
    std::uint32_t first_file = 0;
    // The symbol table's: the next older entry of the name's bucket, -1 for
    // none (in the four bytes the entry would pad with anyway).
    std::int32_t next_in_bucket = -1;
};

using symbol_id = std::int32_t;

// The symbols of one module. Lookups go through an open-addressing index of
// ids and name hashes (the names live once, in the entries); the 128 chains,
// newest first, exist for the end-of-module walk, whose order users see.
class symbol_table {
public:
    static constexpr int bucket_count = 128;

    // The entry of name, entered as fresh when it is not there yet.
    symbol_id intern(std::string_view name);
    // intern() of name in capitals.
    symbol_id intern_capitalised(std::string_view name);

    // The scanner's intern(): the name as words (in capitals already when
    // the case does not count) and its hash. Gives the name's entry and its
    // text in the table, which never moves.
    struct interned {
        symbol_id id;
        std::string_view name;
    };
    interned intern(const name_words& name, std::uint32_t hash);

    // Sizes the index for about count names at once, sparing the steps of
    // growth on the way (a hint: more names still fit).
    void expect_names(std::size_t count);

    // Starts to bring in the index slot of a name with this hash, which
    // intern() will read unless the name turns out to be a keyword: a
    // keyword's slot is one of a few that stay in the cache anyway.
    void prefetch(std::uint32_t hash) const {
#if defined(__GNUC__)
        if (!index_.empty()) __builtin_prefetch(&index_[hash & (index_.size() - 1)]);
#else
        (void)hash;
#endif
    }

    // The number of a file name for symbol::first_file. Symbols first read
    // in the same file in a row share one copy of its name.
    std::uint32_t file_number(const std::string& name) {
        if (file_names_.back() != name) file_names_.push_back(name);
        return static_cast<std::uint32_t>(file_names_.size() - 1);
    }
    const std::string& file_name(std::uint32_t number) const { return file_names_[number]; }

    symbol& operator[](symbol_id id) { return entry(id); }
    const symbol& operator[](symbol_id id) const { return entry(id); }

    // Every symbol, bucket 0 to 127, each bucket newest first.
    template <typename visitor>
    void walk(visitor&& visit) const {
        for (symbol_id head : heads_)
            for (symbol_id id = head; id >= 0; id = entry(id).next_in_bucket) visit(entry(id));
    }

    // The bucket of a name: the 16-bit signed sum of its character codes modulo 128.
    static int bucket_of(std::string_view name);

private:
    // The index: open addressing over a power of two of slots, at most half
    // full. A slot holds the name's hash and where the name is in the name
    // arena, so that a look-up reads the slot and the arena, not the entry.
    struct index_slot {
        std::uint32_t hash = 0;
        std::uint32_t place = 0;  // arena block << 16 | offset in it, plus one; 0 is an empty slot
    };
    // The entries in chunks of a fixed capacity, filled in order: an entry
    // (and its name's storage) never moves once it is made.
    static constexpr std::size_t chunk_bits = 10;
    static constexpr std::size_t chunk_size = std::size_t{1} << chunk_bits;
    std::vector<std::vector<symbol>> chunks_;
    std::size_t count_ = 0;
    std::array<symbol_id, bucket_count> heads_ = make_empty_heads();
    std::vector<index_slot> index_;
    std::vector<std::string> file_names_{std::string()};
    // The names read last, by the top bits of their hash: a program names
    // the same few symbols in a row of statements, and this small table
    // stays in the cache where the index does not.
    std::array<index_slot, 256> recent_{};
    // The name arena: blocks that are never grown past what they reserved,
    // so that the characters never move. Each name is its entry's id and its
    // length (four bytes each) and its characters, zero-padded to a multiple
    // of eight with at least one NUL.
    static constexpr std::size_t arena_block = std::size_t{1} << 16;
    std::vector<std::vector<char>> arena_;
    struct stored_name {
        symbol_id id;
        std::string_view name;
    };
    stored_name stored(std::uint32_t place) const;
    symbol& entry(symbol_id id) {
        const auto at = static_cast<std::size_t>(id);
        return chunks_[at >> chunk_bits][at & (chunk_size - 1)];
    }
    const symbol& entry(symbol_id id) const {
        const auto at = static_cast<std::size_t>(id);
        return chunks_[at >> chunk_bits][at & (chunk_size - 1)];
    }
    symbol_id find_or_add(std::string_view name, std::uint32_t hash);
    template <typename same_name>
    std::size_t slot_for(std::uint32_t hash, same_name&& same);
    template <typename writer>
    std::uint32_t add(std::size_t size, std::uint32_t hash, std::size_t slot, writer&& write);
    void grow_index();
    void rehash(std::size_t slots);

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
    bool contains(std::int32_t address) const;
    template <typename visitor>
    void walk(visitor&& visit) const {
        for (const auto& bucket : buckets_)
            for (auto it = bucket.rbegin(); it != bucket.rend(); ++it) visit(*it);
    }

private:
    // The addresses for look-ups: one bit each from 0 up, as far as the
    // module's addresses reach (the words it has emitted, or a constant end
    // below 16384), grown as needed; any other address in a sorted list.
    static constexpr std::int32_t bit_limit = std::int32_t{1} << 24;
    std::vector<std::uint64_t> bits_;
    std::vector<std::int32_t> others_;
    std::array<std::vector<std::int32_t>, 128> buckets_;
};

}  // namespace kcore
