#include "kcore/symbol_table.hpp"

namespace kcore {

int symbol_table::bucket_of(std::string_view name) {
    std::int16_t sum = 0;
    for (char c : name) sum = static_cast<std::int16_t>(sum + static_cast<signed char>(c));
    int bucket = sum % bucket_count;
    return bucket < 0 ? bucket + bucket_count : bucket;
}

namespace {

template <bool capitalise>
char folded(char c) {
    if constexpr (capitalise) return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return c;
}

template <bool capitalise>
bool same_name(const std::string& entered, std::string_view name) {
    if (entered.size() != name.size()) return false;
    if constexpr (!capitalise) return std::string_view(entered) == name;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (entered[i] != folded<capitalise>(name[i])) return false;
    return true;
}

}  // namespace

void symbol_table::grow_index() {
    std::vector<index_slot> old = std::move(index_);
    index_.assign(old.empty() ? 1024 : old.size() * 2, index_slot{});
    const std::size_t mask = index_.size() - 1;
    for (const index_slot& s : old) {
        if (s.id < 0) continue;
        std::size_t at = s.hash & mask;
        while (index_[at].id >= 0) at = (at + 1) & mask;
        index_[at] = s;
    }
}

template <bool capitalise>
symbol_id symbol_table::find_or_add(std::string_view name, std::uint32_t hash) {
    if ((count_ + 1) * 2 > index_.size()) grow_index();
    const std::size_t mask = index_.size() - 1;
    std::size_t at = hash & mask;
    for (; index_[at].id >= 0; at = (at + 1) & mask) {
        const index_slot& s = index_[at];
        if (s.hash == hash && same_name<capitalise>(entry(s.id).name, name)) return s.id;
    }
    return add<capitalise>(name, hash, at);
}

// A new entry for name, whose index slot is the empty one at slot.
template <bool capitalise>
symbol_id symbol_table::add(std::string_view name, std::uint32_t hash, std::size_t slot) {
    const auto id = static_cast<symbol_id>(count_);
    if ((count_ & (chunk_size - 1)) == 0) {
        chunks_.emplace_back();
        chunks_.back().reserve(chunk_size);
    }
    symbol& s = chunks_.back().emplace_back();
    s.name.assign(name);
    if constexpr (capitalise)
        for (char& c : s.name) c = folded<true>(c);
    ++count_;
    index_[slot] = index_slot{hash, id};
    const auto bucket = static_cast<std::size_t>(bucket_of(s.name));
    next_in_bucket_.push_back(heads_[bucket]);
    heads_[bucket] = id;
    return id;
}

template symbol_id symbol_table::find_or_add<false>(std::string_view, std::uint32_t);
template symbol_id symbol_table::find_or_add<true>(std::string_view, std::uint32_t);

bool do_address_table::insert(std::int32_t address) {
    if (!known_.insert(address).second) return false;
    auto bucket = static_cast<std::size_t>(((address % 128) + 128) % 128);
    buckets_[bucket].push_back(address);
    return true;
}

}  // namespace kcore
