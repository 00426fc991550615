#include "kcore/symbol_table.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace kcore {

int symbol_table::bucket_of(std::string_view name) {
    std::int16_t sum = 0;
    for (char c : name) sum = static_cast<std::int16_t>(sum + static_cast<signed char>(c));
    int bucket = sum % bucket_count;
    return bucket < 0 ? bucket + bucket_count : bucket;
}

void symbol_table::grow_index() { rehash(index_.empty() ? 1024 : index_.size() * 2); }

void symbol_table::rehash(std::size_t slots) {
    std::vector<index_slot> old = std::move(index_);
    index_.assign(slots, index_slot{});
    const std::size_t mask = index_.size() - 1;
    for (const index_slot& s : old) {
        if (!s.place) continue;
        std::size_t at = s.hash & mask;
        while (index_[at].place) at = (at + 1) & mask;
        index_[at] = s;
    }
}

void symbol_table::expect_names(std::size_t count) {
    // No more than a few million names for a guess.
    if (count > (std::size_t{1} << 21)) count = std::size_t{1} << 21;
    std::size_t slots = index_.empty() ? 1024 : index_.size();
    while (slots < count * 2) slots *= 2;  // at most half full
    if (slots > index_.size()) rehash(slots);
}

symbol_table::stored_name symbol_table::stored(std::uint32_t place) const {
    const char* at = arena_[(place - 1) >> 16].data() + ((place - 1) & (arena_block - 1));
    symbol_id id;
    std::uint32_t length;
    std::memcpy(&id, at, sizeof id);
    std::memcpy(&length, at + sizeof id, sizeof length);
    return {id, std::string_view(at + sizeof id + sizeof length, length)};
}

// A new entry for a name of size characters, whose index slot is the empty
// one at slot; write puts the characters (or the words that hold them) at
// the place it is given in the arena. Gives the slot's place.
template <typename writer>
std::uint32_t symbol_table::add(std::size_t size, std::uint32_t hash, std::size_t slot, writer&& write) {
    const auto id = static_cast<symbol_id>(count_);
    const auto length = static_cast<std::uint32_t>(size);
    // The characters zero-padded to a multiple of eight, with a NUL at least.
    const std::size_t need = sizeof id + sizeof length + (size + 8) / 8 * 8;
    if (arena_.empty() || arena_.back().capacity() - arena_.back().size() < need) {
        // A place holds the block number in 16 bits.
        if (arena_.size() >= (std::size_t{1} << 16)) throw std::bad_alloc();
        arena_.emplace_back();
        arena_.back().reserve(need > arena_block ? need : arena_block);
    }
    std::vector<char>& block = arena_.back();
    const std::size_t offset = block.size();
    block.resize(offset + need);  // within the reserve: nothing moves, and the padding is zero
    std::memcpy(block.data() + offset, &id, sizeof id);
    std::memcpy(block.data() + offset + sizeof id, &length, sizeof length);
    char* const characters = block.data() + offset + sizeof id + sizeof length;
    write(characters);
    // An oversized name has a block of its own and starts it.
    const auto place = static_cast<std::uint32_t>(((arena_.size() - 1) << 16 | offset) + 1);

    if ((count_ & (chunk_size - 1)) == 0) {
        chunks_.emplace_back();
        chunks_.back().reserve(chunk_size);
    }
    symbol& s = chunks_.back().emplace_back();
    s.name = symbol_name(characters);
    ++count_;
    const auto bucket = static_cast<std::size_t>(bucket_of(s.name));
    s.next_in_bucket = heads_[bucket];
    heads_[bucket] = id;
    index_[slot] = index_slot{hash, place};
    return place;
}

symbol_id symbol_table::intern(std::string_view name) { return find_or_add(name, name_hash(name)); }

symbol_id symbol_table::intern_capitalised(std::string_view name) {
    std::string capitals(name);
    for (char& c : capitals)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Capitals hash as the name does: the hash folds case.
    return find_or_add(capitals, name_hash(name));
}

// The slot of the name with this hash that same() accepts, or the empty
// slot where that name belongs; the index has room for one more name after.
template <typename same_name>
std::size_t symbol_table::slot_for(std::uint32_t hash, same_name&& same) {
    if ((count_ + 1) * 2 > index_.size()) grow_index();
    const std::size_t mask = index_.size() - 1;
    std::size_t at = hash & mask;
    for (; index_[at].place; at = (at + 1) & mask)
        if (index_[at].hash == hash && same(stored(index_[at].place).name)) break;
    return at;
}

symbol_id symbol_table::find_or_add(std::string_view name, std::uint32_t hash) {
    const std::size_t at = slot_for(hash, [&](std::string_view text) { return text == name; });
    if (!index_[at].place)
        add(name.size(), hash, at, [&](char* characters) {
            if (!name.empty()) std::memcpy(characters, name.data(), name.size());
        });
    return stored(index_[at].place).id;
}

symbol_table::interned symbol_table::intern(const name_words& name, std::uint32_t hash) {
    auto same = [&](std::string_view text) {
        return text.size() == name.size() && name.same_words(text.data());
    };
    index_slot& recent = recent_[hash >> 24];
    if (!(recent.place && recent.hash == hash && same(stored(recent.place).name))) {
        const std::size_t at = slot_for(hash, same);
        if (!index_[at].place) add(name.size(), hash, at, [&](char* characters) { name.store(characters); });
        recent = index_[at];
    }
    const stored_name s = stored(recent.place);
    return {s.id, s.name};
}

bool do_address_table::contains(std::int32_t address) const {
    if (address >= 0 && address < bit_limit) {
        const auto at = static_cast<std::size_t>(address);
        return at / 64 < bits_.size() && (bits_[at / 64] >> (at % 64) & 1) != 0;
    }
    return std::binary_search(others_.begin(), others_.end(), address);
}

bool do_address_table::insert(std::int32_t address) {
    if (address >= 0 && address < bit_limit) {
        const auto at = static_cast<std::size_t>(address);
        if (at / 64 >= bits_.size()) bits_.resize(std::max(at / 64 + 1, bits_.size() * 2));
        const std::uint64_t bit = std::uint64_t{1} << (at % 64);
        if (bits_[at / 64] & bit) return false;
        bits_[at / 64] |= bit;
    } else {
        const auto place = std::lower_bound(others_.begin(), others_.end(), address);
        if (place != others_.end() && *place == address) return false;
        others_.insert(place, address);
    }
    auto bucket = static_cast<std::size_t>(((address % 128) + 128) % 128);
    buckets_[bucket].push_back(address);
    return true;
}

}  // namespace kcore
