#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/diagnostics_style.hpp"

namespace kbuild {

// Names are significant to this many characters.
constexpr std::size_t name_length = 32;

enum class memory_space : std::uint8_t { none, pm, dm, boot };
enum class memory_type : std::uint8_t { none, ram, rom };

// What the qualifiers of one segment or port said.
struct segment_attributes {
    memory_space space = memory_space::none;
    memory_type type = memory_type::none;
    bool code = false;
    bool data = false;
    bool emulator = false;
    bool internal = false;
};

// Kinds of a symbol: new, system name, segment or port.
constexpr int kind_new = 0;
constexpr int kind_system = 8;
constexpr int kind_memory = 4;

struct symbol {
    std::string name;
    int kind = kind_new;
    segment_attributes attributes;
    std::uint32_t address = 0;
    std::uint32_t length = 0;
    int line = 0;   // the line of its declaration, for messages about it
    int next = -1;  // chain link within the bucket, -1 at the end
};

// The symbol table keeps the 128 chains of the classic design, newest entry
// at the head, because the memory report walks them in that order; a map
// gives the lookups.
class symbol_table {
public:
    static constexpr std::size_t bucket_count = 128;

    // The index of the symbol with this (already normalised) name, entering
    // a new one of kind new when there is none.
    int find_or_add(const std::string& name);
    symbol& operator[](int index) { return symbols_[static_cast<std::size_t>(index)]; }
    const symbol& operator[](int index) const { return symbols_[static_cast<std::size_t>(index)]; }

    // The symbols bucket by bucket, each chain from its head.
    std::vector<int> walk_order() const;

    static std::size_t bucket_of(std::string_view name);

private:
    std::vector<symbol> symbols_;
    std::array<int, bucket_count> heads_ = make_empty_heads();
    std::unordered_map<std::string, int> index_;

    static std::array<int, bucket_count> make_empty_heads() {
        std::array<int, bucket_count> heads{};
        heads.fill(-1);
        return heads;
    }
};

// Processor classes are the model numbers of their families.
struct processor_state {
    unsigned model_class = 0;  // 0 before a processor statement
    bool wide = false;         // addresses of 6 hexadecimal digits
    bool placement = false;    // segments carry an internal/external letter
    bool mmap1 = false;
    long page_size = 8192;

    // The class the checks use: without a processor statement, the 5630's.
    unsigned effective_class() const { return model_class == 0 ? 5630 : model_class; }
};

// Everything one run of the builder owns.
struct build_context {
    bool case_sensitive = false;
    vsx::diagnostics_style style = vsx::diagnostics_style::classic;
    std::string source_path;
    std::string architecture_path;

    int line = 2;  // messages show it minus one
    bool error = false;

    symbol_table symbols;
    std::unordered_map<std::string, std::uint32_t> constants;
    processor_state processor;

    // The architecture records written so far; they reach the file only when
    // the run succeeds.
    std::string architecture;

    int shown_line() const { return line - 1; }
    void count_line() {
        if (line < 0x7FFFFFFF) ++line;
    }

    // A name as the tables keep it: cut to 32 characters, upper-cased unless
    // the run is case-sensitive.
    std::string table_name(std::string_view text) const;
};

}  // namespace kbuild
