/*
 * Keeps names in two hash maps: constants with their entries, and macros with their position in a
 * vector that holds the entries themselves. Lookups test for an empty map first, which saves
 * hashing the name.
 */
#include "kmac/tables.hpp"

namespace kmac {

const constant_entry* symbol_tables::find_constant(const std::string& name) const {
    if (constants_.empty()) return nullptr;
    auto found = constants_.find(name);
    return found == constants_.end() ? nullptr : &found->second;
}

std::optional<std::size_t> symbol_tables::find_macro(const std::string& name) const {
    if (macro_index_.empty()) return std::nullopt;
    auto found = macro_index_.find(name);
    if (found == macro_index_.end()) return std::nullopt;
    return found->second;
}

bool symbol_tables::defined(const std::string& name) const {
    return (!constants_.empty() && constants_.contains(name)) || (!macro_index_.empty() && macro_index_.contains(name));
}

void symbol_tables::define_constant(const std::string& name, constant_entry entry) { constants_.emplace(name, entry); }

std::size_t symbol_tables::define_macro(macro_entry entry) {
    std::size_t index = macros_.size();
    // The name is copied into the index before the move below empties entry. Indexes stay good as
    // the vector grows, but references from macro() may not.
    macro_index_.emplace(entry.name, index);
    macros_.push_back(std::move(entry));
    return index;
}

}  // namespace kmac
