#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kcore/object_writer.hpp"
#include "common/diagnostics_style.hpp"
#include "kcore/symbol_table.hpp"

namespace kcore {

class listing_writer;

struct options {
    bool case_sensitive = false;
    bool listing = false;
    std::int16_t include_level = 0;
    std::int16_t macro_level = 0;
    bool no_semantic_check = false;
    std::optional<std::string> output_name;
    bool remove_intermediate = false;
    bool class_5601 = false;
    bool class_5611 = false;
    std::string source;
    // The programmer's source, when kasm hands over an intermediate named
    // after the output (-o): messages and the listing name and read it.
    std::optional<std::string> original_source;
    vsx::diagnostics_style style = vsx::diagnostics_style::classic;
    bool warn_truncation = false;  // warn when a constant is cut to its field
};

// Where the scanner stands, as error reports name it. A reported line
// number is the counter minus 1.
struct source_position {
    std::string file_name;
    std::vector<std::int32_t> level_lines{2};  // one counter per include level, the main file's first
    std::vector<std::string> saved_names;       // the file names of the enclosing levels
    int macro_depth = 0;
    std::vector<std::string> macro_names;       // the expansions being read, outermost first

    int include_depth() const { return static_cast<int>(saved_names.size()); }
    std::int32_t main_line() const { return level_lines[0]; }
    std::int32_t reported_line() const;
};

// The listing directives' settings.
struct listing_settings {
    std::int32_t page_length = 66;
    std::int32_t page_width = 132;
    std::int32_t left_margin = 0;
    std::int32_t indent = 0;
};

// The settings, tables and flags of one kcore run.
struct assembler_context {
    options opts;
    std::FILE* out = stdout;        // every message goes here
    std::FILE* err = stderr;        // in the GNU style, every message goes here
    std::FILE* listing = nullptr;   // error reports are copied here
    listing_writer* lister = nullptr;  // the listing, while it is being written
    object_writer writer;
    symbol_table symbols;
    do_address_table do_addresses;
    source_position position;

    std::string full_path;   // the source as the listing header names it
    std::string time_stamp;  // the listing header's time
    listing_settings listing_controls;

    std::int32_t location = 0;  // instruction words emitted so far

    // Module-wide facts the records need.
    bool segmented = false;  // the source began with ".PAGE;"
    std::string dm_segment;  // ".DMSEG" name
    std::string pm_segment;  // ".PMSEG" name

    // Error state.
    // The current statement has its error report: nothing more is reported
    // for it, and it emits nothing.
    bool statement_in_error = false;
    // An error, an undefined symbol or an undefined DO address: the module
    // is not kept.
    bool had_error = false;

    // GNU-style messages only: where each constant DO address was written,
    // for the end-of-module report.
    struct site {
        std::string file;
        std::int32_t line = 0;
    };
    std::unordered_map<std::int32_t, site> do_sites;
};

}  // namespace kcore
