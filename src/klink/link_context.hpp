#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/diagnostics_style.hpp"
#include "common/file_handle.hpp"
#include "common/output_file.hpp"
#include "common/private_temp_dir.hpp"
#include "common/signal_cleanup.hpp"
#include "klink/command_words.hpp"
#include "klink/link_codes.hpp"

namespace klink {

class cross_group_table;

using index = std::size_t;
inline constexpr index none = static_cast<index>(-1);


// Page index 0 is run time, p (1 to 8) is boot page p-1.
inline constexpr int page_count = 9;
using page_addresses = std::array<std::int64_t, page_count>;

inline constexpr std::size_t max_files = 512;
inline constexpr std::size_t name_limit = 32;

// ---- settings of one link, reset by parse_options ----

struct link_settings {
    bool write_executable = true;
    bool symbol_file = false;
    bool old_symbols = false;
    bool old_extensions = false;
    bool map = false;
    bool memory_usage = false;  // --memory-usage
    bool paging = false;
    bool pm_stack = false;
    bool rom = false;
    bool either = false;
    bool c_run_time = false;
    bool quiet_external = false;
    bool gcc = false;
    bool math_library = false;
    bool libraries = false;
    bool standard_library = false;
    bool object_directories = false;
    bool relocation_file = false;
    std::string relocation_base;
    bool edit_architecture = false;
    std::string edit_architecture_name;
    std::string overlay_checksum;
    overlay_page_kind page_kind = overlay_page_kind::none;
    long overlay_page = -1;
    long heap_size = 2;
};

struct link_names {
    std::string executable;
    std::string map;
    std::string symbol;
    std::string secondary_symbol;
    std::string architecture;
    std::string display;  // second field of every message line
};

struct file_entry {
    std::string name;
    std::uint32_t boot_pages = 0;  // bit n: boot page n
};

struct library_file {
    std::string name;
    std::string path;
    vsx::file_handle handle;
};

// ---- overlays ----

// One overlay's files as the symbol file writer needs them.
struct overlay_output {
    int number = 0;
    std::string image_name;   // its image file ("ovl2.exe")
    std::string symbol_name;  // its symbol file and file list
    std::string file_list_name;
    bool program_memory = true;  // the region it runs in
    std::vector<std::string> files;
};

// One overlay: its files, linked into a region and written to an image of its own.
struct overlay_record {
    int number = 0;
    int region_number = 0;
    overlay_load load_type = overlay_load::none;
    std::string load_segment;
    std::int64_t length = 0;
    std::vector<std::string> files;
    std::vector<index> region_circular;     // blocks placed inside the region
    std::vector<index> region_relocatable;
    std::vector<index> resident;            // blocks of the normal placement
    std::vector<index> resident_circular;
    std::int64_t maximum_size = 0;
    std::string image_name;
    std::string symbol_name;
    std::string file_list_name;
    bool image_made = false;  // this link created its image
    std::uint32_t checksum = 0;
};

struct overlay_region {
    int number = 0;
    std::int64_t address = -1;
    index module = none;
    index allocation = none;
    index segment = none;  // in link_context::segments
    std::string segment_name;
    memory_space memory = memory_space::unknown;
    std::int64_t length = 0;
    std::vector<index> overlays;  // in overlay_tables::list
};

struct overlay_tables {
    std::vector<overlay_record> list;       // creation order
    std::vector<overlay_region> regions;    // creation order
    overlay_load default_load_type = overlay_load::none;
    index first_block = 0;  // the first block of the overlay being read
    index table_module = none;
    index table_symbol = none;
    index count_symbol = none;
};

// ---- architecture ----

struct segment {
    memory_space memory = memory_space::data;
    std::int64_t start = 0;
    std::int64_t length = 0;
    bool data = false;
    bool code = false;
    bool rom = false;
    bool port = false;
    bool internal = false;
    std::string name = " ";
};

// What an architecture file sets. Only booting and the segments start anew
// with every load; the rest accumulates over the links of one run.
struct architecture_settings {
    std::string system_name;
    int model = 5631;
    bool p_variant = false;
    bool m_variant = false;
    bool booting = false;
    bool mmap_seen = false;
    std::int64_t boot_memory_size = 0;
    std::optional<std::int64_t> dm_page_register;
    std::optional<std::int64_t> pm_page_register;
    bool banked = false;
    std::int64_t data_memory_top = 0;
};

// ---- symbols and allocation records ----

enum class symbol_kind : std::uint8_t {
    external = 1,
    variable = 2,
    module = 4,
    label = 5,
    global_declaration = 6,
    port = 8,
};

// The small fields stand together, so that a record takes no room between them.
struct symbol_record {
    std::string name;
    symbol_kind kind = symbol_kind::external;
    memory_space memory = memory_space::none;
    std::uint8_t boot_pages = 0;
    bool circular = false;
    bool rom = false;
    bool in_module_globals = false;
    bool in_module_externals = false;
    bool in_linkable = false;
    page_addresses address{};
    std::int64_t length = -1;
    std::int64_t offset = 0;
    index module = none;      // the module record (a module: itself)
    index module_slot = none; // module records: their entry in symbol_tables::modules
    index definition = none;  // externals: the global that resolves them
    index allocation = none;
};

// A multiplying hash over a name eight characters at a time (a short name,
// or the last few characters of a long one, as one more piece): names run
// to a few dozen characters, and the hash is only a first sieve before the
// names themselves are compared.
inline std::uint32_t name_hash(std::string_view name) {
    auto mix = [](std::uint64_t h, std::uint64_t piece) {
        h = (h ^ piece) * 0x9E3779B97F4A7C15u;
        return h ^ (h >> 32);
    };
    std::uint64_t h = 0xCBF29CE484222325u ^ name.size();
    const std::size_t size = name.size();
    if (size < 8) {
        std::uint64_t piece = 0;
        for (std::size_t i = 0; i < size; ++i) piece |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
        h = mix(h, piece);
    } else {
        std::uint64_t piece = 0;
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::memcpy(&piece, name.data() + i, 8);
            h = mix(h, piece);
        }
        if (i < size) {
            // The last eight characters, some of them hashed already.
            std::memcpy(&piece, name.data() + size - 8, 8);
            h = mix(h, piece);
        }
    }
    // Every bit of the name reaches the low bits, which pick a place in a
    // table.
    h *= 0xFF51AFD7ED558CCDu;
    return static_cast<std::uint32_t>(h >> 32);
}

// The first symbol entered under each name, the name being the symbol
// record's own. A module has few names, which are looked through in turn (a
// short hash of each first, then the record's name); past a few they
// go into an open hash table of the same entries, at most half full, each
// name at the first free place from its hash on.
class name_index {
public:
    // first_room: the names the index has room for at its first name.
    name_index() = default;
    explicit name_index(std::size_t first_room) : first_room_(first_room) {}

    // Keeps symbol unless the name has one already; name is the name of
    // the symbol's record in symbols.
    void emplace(std::string_view name, index symbol, const std::vector<symbol_record>& symbols) {
        emplace(name, name_hash(name), symbol, symbols);
    }
    // The same with the name's name_hash, for a caller that has it already.
    void emplace(std::string_view name, std::uint32_t key, index symbol, const std::vector<symbol_record>& symbols) {
        if (find(name, key, symbols) != none) return;
        if (table_.empty() && few_.size() < few_limit) {
            if (few_.empty()) few_.reserve(first_room_ < few_limit ? first_room_ : few_limit);
            few_.push_back(entry{key, symbol});
            return;
        }
        if (table_.empty()) {
            grow(4 * few_limit);
            for (const entry& known : few_) place(known);
            few_.clear();
            few_.shrink_to_fit();
        } else if (2 * (used_ + 1) > table_.size()) {
            grow(2 * table_.size());
        }
        place(entry{key, symbol});
    }
    // The name's symbol, none without one.
    index find(std::string_view name, const std::vector<symbol_record>& symbols) const {
        return find(name, name_hash(name), symbols);
    }
    index find(std::string_view name, std::uint32_t key, const std::vector<symbol_record>& symbols) const {
        if (table_.empty()) {
            for (const entry& known : few_)
                if (known.key == key && known.symbol < symbols.size() && symbols[known.symbol].name == name)
                    return known.symbol;
            return none;
        }
        const std::size_t mask = table_.size() - 1;
        for (std::size_t at = key & mask;; at = (at + 1) & mask) {
            const entry& known = table_[at];
            if (known.symbol == none) return none;
            if (known.key == key && known.symbol < symbols.size() && symbols[known.symbol].name == name)
                return known.symbol;
        }
    }

private:
    struct entry {
        std::uint32_t key;  // name_hash of the name
        index symbol;       // none: a free place of the table
    };

    void place(const entry& fresh) {
        const std::size_t mask = table_.size() - 1;
        std::size_t at = fresh.key & mask;
        while (table_[at].symbol != none) at = (at + 1) & mask;
        table_[at] = fresh;
        ++used_;
    }
    void grow(std::size_t room) {
        std::vector<entry> old = std::move(table_);
        table_.assign(room, entry{0, none});
        used_ = 0;
        for (const entry& known : old)
            if (known.symbol != none) place(known);
    }

    // Past this many names a search of the table takes fewer steps than a
    // look through them all.
    static constexpr std::size_t few_limit = 8;
    std::size_t first_room_ = 16;
    std::vector<entry> few_;
    std::vector<entry> table_;  // a power of two in size, or empty
    std::size_t used_ = 0;
};

// The per-module lists of a module record, each in creation order.
struct module_lists {
    index symbol = none;
    std::string file;  // the object file the module was read from
    std::vector<index> members;
    std::vector<index> globals;
    std::vector<index> externals;
    name_index member_by_name;
    name_index global_by_name{4};  // a module declares a few globals among its names
};

enum class alc_type : std::uint8_t { variables = 2, module_code = 4, port = 8 };

struct ALC {
    memory_space memory = memory_space::program;
    alc_type type = alc_type::module_code;
    std::uint8_t pages = 0;
    page_addresses address{};
    page_addresses working{};
    std::int64_t length = 0;
    std::uint32_t allocated = 0;  // 0x100 run time, bit p-1 page index p
    bool is_static = false;
    bool data = false;
    bool code = false;
    bool rom = false;
    bool port = false;
    std::string segment_name;
    index owner = none;
    bool segment_seen = false;     // a segment accepted it in its last search
    bool from_executable = false;  // made from an input executable: never moved
    int overlay = 0;               // the overlay it belongs to; 0: the main image
};

inline constexpr std::size_t hash_buckets = 512;

struct unresolved_entry {
    std::string name;
    std::string module_name;  // the module of the first referencing external
    std::uint8_t boot_pages = 0;
    index definition = none;  // that external, valid until the tables are read again
    std::string file;         // the object file its module was read from
};

struct symbol_tables {
    std::vector<symbol_record> symbols;  // creation order
    std::vector<module_lists> modules;   // module list, creation order
    std::vector<index> linkable;         // globals and modules, creation order
    index first_global = none;           // position in linkable of the first global declaration
    std::array<std::vector<index>, hash_buckets> buckets;
    std::vector<ALC> allocations;
    std::vector<index> abs_list;
    std::vector<index> circ_list;
    std::vector<index> free_list;
    index current_module = none;      // slot in modules
    std::vector<index> blockless;     // variables and ports still without a block
};

// ---- memory in use ----

struct used_block {
    alc_type type = alc_type::module_code;
    bool is_static = false;
    std::uint8_t pages = 0;
    std::int64_t start = 0;
    std::int64_t length = 0;
    index next = none;
    index owner = none;
};

// One memory's in-use list and its page lists; the nodes live in one
// vector and link by index.
struct memory_lists {
    std::vector<used_block> nodes;
    index in_use_head = none;
    std::array<index, page_count> page_heads{};
};

// What one link leaves to the next in a group run.
struct carried_state {
    architecture_settings architecture;
    std::uint32_t link_boot_pages = 0;  // OR of every module's boot pages read so far
    std::int64_t static_floor = 0;
};

// An executable named among the inputs, with its image and symbol file.
struct exe_input_files {
    std::string name;
    std::string symbol_name;
    vsx::file_handle image;
    vsx::file_handle symbols;
    // The first line of each first field of the symbol file: its second field.
    std::unordered_map<std::string, std::string> first_fields;
};

// An imported symbol that resolves an external of the link.
struct referenced_import {
    std::string name;
    index input = none;  // position in exe_input_state::inputs
    std::string module_name;
    memory_space memory = memory_space::program;
    std::int64_t value = 0;
};

struct exe_input_state {
    std::vector<exe_input_files> inputs;  // opened, in command order
    std::vector<std::string> imported_modules;
    std::vector<referenced_import> referenced;
};

// The long switches of a run, which every link of it shares.
struct run_options {
    vsx::diagnostics_style style = vsx::diagnostics_style::classic;
    bool fatal_warnings = false;       // --fatal-warnings: a warning fails the link
    std::string dependency_file;       // --dependency-file= (empty: none)
};

struct link_context {
    // ---- the run ----
    run_options options;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    std::string program_name = "klink";
    bool group_mode = false;

    // ---- one link: its options and inputs ----
    // The command line of a single link while its options are read (a group
    // link takes its options from its group record instead).
    std::optional<command_line> command;
    link_settings settings;
    link_names names;
    std::vector<file_entry> file_table;
    std::vector<std::string> exe_inputs;
    bool output_is_input = false;  // an input executable has the output's name: never delete it
    exe_input_state exe;

    // Every file the link read, for a dependency file: in the order first opened.
    std::vector<std::string> files_read;
    std::unordered_set<std::string> files_seen;
    void note_input(const std::string& name) {
        if (options.dependency_file.empty()) return;  // only a dependency file lists them
        if (files_seen.insert(name).second) files_read.push_back(name);
    }
    // The texts of the modules' files, read once while the outputs are
    // checked against them; the link reads every object again after a
    // library pass, and takes the bytes from here.
    struct kept_text {
        std::string text;
        bool numbers_checked = false;  // every record line's numbers are known to be hex
    };
    std::unordered_map<std::string, kept_text> object_texts;

    // ---- libraries ----
    std::string lib_search_path;
    std::vector<std::string> library_directories;  // where the standard and user libraries are looked for
    std::string library_directory_list;
    std::vector<library_file> user_libraries;
    std::optional<library_file> standard_library;
    std::optional<library_file> math_library;
    // The temporary object module that receives library members lives in
    // a directory of the link's own.
    std::unique_ptr<vsx::private_temp_dir> temp_dir;
    std::vector<vsx::cleanup_path> temp_files;
    // The image, symbol files and overlay files this link has put in place:
    // a signal before the link ends removes them, as a failed link does.
    std::vector<vsx::cleanup_path> written_outputs;
    std::string temp_base;

    // ---- how the link ends ----
    // The map, written while the link goes (the messages are copied into
    // it) and put in place when the link ends.
    std::unique_ptr<vsx::output_file> map_file;
    bool link_error = false;

    // ---- architecture and memory ----
    carried_state carried;
    std::vector<segment> segments;
    std::int64_t pm_top = 0x7FFF;
    std::int64_t dm_top = 0x3FFF;
    std::array<memory_lists, 2> memory;  // [0] program memory, [1] data memory

    // ---- symbols ----
    symbol_tables tables;
    std::vector<unresolved_entry> unresolved;
    std::unordered_map<std::string, index> unresolved_by_name;
    bool unresolved_pending = false;

    // ---- overlays ----
    // The overlays and regions of the link being made, in the order option
    // parsing made them.
    overlay_tables overlay_set;
    // What the overlay allocation leaves for the symbol files, in overlay order.
    std::vector<overlay_output> overlay_outputs;

    // ---- group runs (null and false outside them) ----
    // Set by each reference lookup when a group's reference is left to the
    // other groups, which are listed in the group run's "klinkext.sym".
    bool located_externally = false;
    std::FILE* external_symbols = nullptr;
    // The globals of the groups linked so far.
    cross_group_table* group_globals = nullptr;

    // ---- work beside the link ----
    // Both threads read the tables the link is done changing, or touch
    // nothing of the link at all; they stand last, so that they are joined
    // before anything they may use goes away.
    // Brings the memory the tables are about to take into the program
    // ahead of them.
    std::jthread heap_warming;
    // The map's text after its banner, made while the other outputs are
    // written; write_map takes it.
    struct map_text_job {
        std::string text;
        bool made = false;  // false: write_map formats the map itself
        std::jthread thread;
    };
    std::unique_ptr<map_text_job> map_text;

    architecture_settings& arch() { return carried.architecture; }
    const architecture_settings& arch() const { return carried.architecture; }
    memory_lists& lists_of(memory_space space) { return memory[space == memory_space::data ? 1 : 0]; }
};

}  // namespace klink
