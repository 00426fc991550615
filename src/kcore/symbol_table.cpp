#include "kcore/symbol_table.hpp"

namespace kcore {

int symbol_table::bucket_of(std::string_view name) {
    std::int16_t sum = 0;
    for (char c : name) sum = static_cast<std::int16_t>(sum + static_cast<signed char>(c));
    int bucket = sum % bucket_count;
    return bucket < 0 ? bucket + bucket_count : bucket;
}

symbol_id symbol_table::intern(std::string_view name) {
    auto found = index_.find(name);
    if (found != index_.end()) return found->second;
    auto id = static_cast<symbol_id>(entries_.size());
    symbol entry;
    entry.name = std::string(name);
    entries_.push_back(std::move(entry));
    int bucket = bucket_of(name);
    next_in_bucket_.push_back(heads_[static_cast<std::size_t>(bucket)]);
    heads_[static_cast<std::size_t>(bucket)] = id;
    index_.emplace(std::string(name), id);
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
