/*
 * Keeps symbols in a vector, where each stays at its index, with a map to find a name and chains
 * through buckets that set the walk order.
 */
#include "kbuild/build_context.hpp"

namespace kbuild {

std::size_t symbol_table::bucket_of(std::string_view name) {
    std::size_t sum = 0;
    for (char c : name) sum += static_cast<unsigned char>(c);
    return sum % bucket_count;
}

int symbol_table::find_or_add(const std::string& name) {
    auto found = index_.find(name);
    if (found != index_.end()) return found->second;
    int index = static_cast<int>(symbols_.size());
    std::size_t bucket = bucket_of(name);
    symbol entry;
    entry.name = name;
    // A new symbol goes to the front, so "AB" and then "BA", which have the same byte sum, are
    // walked as "BA", "AB".
    entry.next = heads_[bucket];
    symbols_.push_back(std::move(entry));
    heads_[bucket] = index;
    index_.emplace(name, index);
    return index;
}

std::vector<int> symbol_table::walk_order() const {
    std::vector<int> order;
    order.reserve(symbols_.size());
    for (int head : heads_)
        for (int index = head; index >= 0; index = symbols_[static_cast<std::size_t>(index)].next)
            order.push_back(index);
    return order;
}

}  // namespace kbuild
