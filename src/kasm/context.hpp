#pragma once

#include <bitset>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kasm/text.hpp"
#include "common/diagnostics_style.hpp"
#include "kasm/file_identity.hpp"
#include "kasm/source_stream.hpp"

namespace kasm {

// One open file: level 0 is the source, each #include adds one.
struct file_level {
    std::string name;  // as written in the directive (the source name at level 0)
    std::string path;  // the path it was opened under
    std::string data;  // the file, carriage returns dropped and trigraphs replaced
    std::size_t pos = 0;
    int line_count = 0;  // physical lines read so far
    // The rest of a file read as it goes (the source): data then holds the
    // part read and not yet dropped, pos counting from its start.
    std::optional<source_stream> stream;
};

enum class comment_kind { none, slash_star, brace };

// Carried from one line to the next.
struct comment_state {
    comment_kind kind = comment_kind::none;
    bool slash_in_brace = false;  // a "/*" seen inside the brace comment, not yet closed
};

// One open #if/#ifdef/#ifndef: the flags as they were, and the chain's state.
struct if_frame {
    bool outer;
    bool current;
    bool taken = false;
    bool else_seen = false;
};

// Names are looked up by string_view as well; the hash is the standard
// string hash, so a string and its view land in the same bucket.
struct name_hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct sym_entry {
    std::string name;
    int param_count = 0;
    bool in_expansion = false;
    text16 text;  // encoded replacement text
    // When an expansion would copy the text as it is but for the names in
    // it (no comment, no parameter, only plain strings): the text and the
    // blank every expansion ends with, and whether it holds any name.
    bool simple = false;
    bool simple_has_names = false;
    std::string simple_expansion;
};

inline constexpr std::size_t max_if_frames = 25;
inline constexpr std::size_t max_level = 11;
inline constexpr std::size_t max_search_dirs = 19;

// Everything one preprocessor run owns.
struct preprocessor_context {
    // Standard output text, written out by the driver.
    std::string messages;
    int error_count = 0;
    // GNU-style messages go to standard error as they come.
    vsx::diagnostics_style style = vsx::diagnostics_style::classic;

    // Every file read, the source first, under the path it was opened with,
    // each once in the order first read (for a dependency file).
    std::vector<std::string> files_read;
    // Files the run writes (as named, and as found before it); an #include
    // of one of them is refused, and the refused output is not written (nor
    // the output of a source that could not be read to its end).
    std::vector<std::pair<std::string, file_identity>> outputs;
    bool refused = false;

    std::vector<file_level> levels = std::vector<file_level>(1);
    std::vector<std::string> search_dirs{std::string()};
    std::string output;  // the preprocessed file, or its part not yet drained
    // Takes the finished lines of output from time to time (when set), so a
    // large output is not held in memory.
    std::function<void(std::string&)> drain;

    comment_state comment;

    bool outer = true;
    bool current = true;
    std::vector<if_frame> if_stack;
    bool in_pragma = false;

    std::unordered_map<std::string, sym_entry, name_hash, std::equal_to<>> symbols;
    // A bit per (length, first, last character) of every name ever defined:
    // a clear bit proves a name undefined without hashing it.
    std::bitset<4096> name_filter;

    // Expansion state of the line being expanded.
    std::vector<text16> current_args;
    std::vector<sym_entry*> active_macros;
    std::vector<std::vector<text16>> saved_args;
    std::size_t saved_count = 0;
    int pool_in_use = 0;
    bool if_mode = false;

    bool active() const { return outer && current; }
    file_level& level() { return levels.back(); }
};

}  // namespace kasm
