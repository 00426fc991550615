#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klink {

// A valued option found among the command words.
struct valued_option {
    std::size_t position;  // of the option word, from 0
    std::optional<std::string> value;
    std::size_t value_word = static_cast<std::size_t>(-1);  // the word holding the value
};

// The command words of a single link (the program name left out) and what
// the options use of them. Options are found by their lower-cased form;
// every word an option or its value takes is counted, so that the words left
// at the front are the object files.
class command_words {
public:
    explicit command_words(const std::vector<std::string>& args);

    const std::vector<std::string>& words() const { return words_; }
    std::size_t used() const { return used_; }
    // The lowest position (from 1) of a word any option took.
    std::size_t lowest_position() const { return lowest_; }

    // Every whole-word occurrence counts.
    int flag(std::string_view name);

    // The first word that begins with the option name; its value is the rest
    // of the word, or the next word unless that begins with "-".
    std::optional<valued_option> valued(std::string_view name);

    // A list option takes every following word up to the next word beginning with "-".
    std::optional<std::vector<std::string>> list(std::string_view name);

private:
    std::optional<std::size_t> find_prefix(std::string_view name);
    void mark(std::size_t i);

    std::vector<std::string> words_;
    std::vector<std::string> lowered_;
    std::size_t used_ = 0;
    std::size_t lowest_ = static_cast<std::size_t>(-1);
};

// The command line of a single link while its options are read, phase by
// phase: the words, and the number of executables among them.
struct command_line {
    command_words words;
    std::size_t exe_count = 0;
};

}  // namespace klink
