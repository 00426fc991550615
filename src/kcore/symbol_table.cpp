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

// FNV-1a of the name as it is entered.
template <bool capitalise>
std::uint32_t hash_of(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(folded<capitalise>(c))) * 16777619u;
    return h;
}

template <bool capitalise>
bool same_name(const std::string& entered, std::string_view name) {
    if (entered.size() != name.size()) return false;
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

symbol_id symbol_table::intern(std::string_view name) { return find_or_add<false>(name); }

symbol_id symbol_table::intern_capitalised(std::string_view name) { return find_or_add<true>(name); }

template <bool capitalise>
symbol_id symbol_table::find_or_add(std::string_view name) {
    if ((entries_.size() + 1) * 2 > index_.size()) grow_index();
    const std::uint32_t hash = hash_of<capitalise>(name);
    const std::size_t mask = index_.size() - 1;
    std::size_t at = hash & mask;
    for (; index_[at].id >= 0; at = (at + 1) & mask) {
        const index_slot& s = index_[at];
        if (s.hash == hash && same_name<capitalise>(entries_[static_cast<std::size_t>(s.id)].name, name)) return s.id;
    }
    auto id = static_cast<symbol_id>(entries_.size());
    index_[at] = index_slot{hash, id};
    std::string entered(name);
    if constexpr (capitalise)
        for (char& c : entered) c = folded<true>(c);
    symbol entry;
    entry.name = std::move(entered);
    entries_.push_back(std::move(entry));
    name = entries_.back().name;
    int bucket = bucket_of(name);
    next_in_bucket_.push_back(heads_[static_cast<std::size_t>(bucket)]);
    heads_[static_cast<std::size_t>(bucket)] = id;
    return id;
}

void symbol_table::walk(const std::function<void(const symbol&)>& visit) const {
    for (symbol_id head : heads_)
        for (symbol_id id = head; id >= 0; id = next_in_bucket_[static_cast<std::size_t>(id)])
            visit(entries_[static_cast<std::size_t>(id)]);
}

bool do_address_table::insert(std::int32_t address) {
    if (!known_.insert(address).second) return false;
    auto bucket = static_cast<std::size_t>(((address % 128) + 128) % 128);
    buckets_[bucket].push_back(address);
    return true;
}

void do_address_table::walk(const std::function<void(std::int32_t)>& visit) const {
    for (const auto& bucket : buckets_)
        for (auto it = bucket.rbegin(); it != bucket.rend(); ++it) visit(*it);
}

}  // namespace kcore
