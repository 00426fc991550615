#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kmac/arithmetic.hpp"

namespace kmac {

struct constant_entry {
    std::int32_t value;
    radix base;
};

// One item of a replacement list.
struct replacement_item {
    enum class kind { text, placeholder, call };
    kind what = kind::text;
    std::string text;                    // text: a printed token
    std::uint32_t number = 0;            // placeholder: the parameter number
    std::size_t macro = 0;               // call: the macro called
    std::vector<std::string> arguments;  // call: "@n" forwards parameter n
};

struct macro_entry {
    std::string name;
    std::size_t parameter_count = 0;
    std::vector<replacement_item> replacement;
    std::vector<std::string> locals;  // in the order declared, each once
};

// The macros and constants of a run. Names are defined once and never
// removed; a name is either a macro or a constant.
class symbol_tables {
public:
    const constant_entry* find_constant(const std::string& name) const;
    std::optional<std::size_t> find_macro(const std::string& name) const;
    bool defined(const std::string& name) const;
    bool empty() const { return constants_.empty() && macro_index_.empty(); }

    void define_constant(const std::string& name, constant_entry entry);
    // Gives the index of the new macro.
    std::size_t define_macro(macro_entry entry);

    macro_entry& macro(std::size_t index) { return macros_[index]; }
    const macro_entry& macro(std::size_t index) const { return macros_[index]; }

private:
    std::unordered_map<std::string, constant_entry> constants_;
    std::vector<macro_entry> macros_;
    std::unordered_map<std::string, std::size_t> macro_index_;
};

}  // namespace kmac
