/*
 * Hands out command words to the options that ask for them and keeps count of what was taken.
 * Matching uses the lower-cased copies in lowered_, while values come from words_ and keep their
 * case; both vectors share one index. For "a.obj b.obj -e x", asking for a valued "-e" leaves
 * used_ at 2 and lowest_ at 3.
 */
#include "klink/command_words.hpp"

#include <algorithm>
#include <cctype>

namespace klink {
namespace {

// Flags are compared with at most this many characters of the word, lower-cased.
constexpr std::size_t flag_compare_length = 80;

std::string lowered(std::string_view word) {
    std::string text(word.substr(0, flag_compare_length));
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// The program name is skipped, so index 0 here is args[1].
command_words::command_words(const std::vector<std::string>& args) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        words_.push_back(args[i]);
        lowered_.push_back(lowered(args[i]));
    }
}

// The name must be given in lower case. Asking twice for one flag would add its words to used_
// twice.
int command_words::flag(std::string_view name) {
    int count = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
        if (lowered_[i] != name) continue;
        ++count;
        mark(i);
    }
    used_ += static_cast<std::size_t>(count);
    return count;
}

std::optional<valued_option> command_words::valued(std::string_view name) {
    std::optional<std::size_t> at = find_prefix(name);
    if (!at) return std::nullopt;
    valued_option option{*at, std::nullopt};
    const std::string& word = words_[*at];
    // With the name "-a", the word "-aFoo" gives "Foo" and uses one word; "-a Foo" uses two; "-a
    // -b" uses one and has no value.
    if (word.size() > name.size()) {
        option.value = word.substr(name.size());
        option.value_word = *at;
        used_ += 1;
    } else if (*at + 1 < words_.size() && !starts_with(words_[*at + 1], "-")) {
        option.value = words_[*at + 1];
        option.value_word = *at + 1;
        used_ += 2;
    } else {
        used_ += 1;
    }
    return option;
}

std::optional<std::vector<std::string>> command_words::list(std::string_view name) {
    std::optional<std::size_t> at = find_prefix(name);
    if (!at) return std::nullopt;
    std::vector<std::string> values;
    const std::string& word = words_[*at];
    if (word.size() > name.size()) values.push_back(word.substr(name.size()));
    used_ += 1;
    for (std::size_t i = *at + 1; i < words_.size() && !starts_with(words_[i], "-"); ++i) {
        values.push_back(words_[i]);
        used_ += 1;
    }
    return values;
}

// The first match wins, and a short name also matches a longer option that begins with it.
std::optional<std::size_t> command_words::find_prefix(std::string_view name) {
    for (std::size_t i = 0; i < words_.size(); ++i) {
        if (!starts_with(lowered_[i], name)) continue;
        mark(i);
        return i;
    }
    return std::nullopt;
}

// Stored from 1; while no option is found the value stays at the largest size_t. Value words need
// no mark, as they follow their option.
void command_words::mark(std::size_t i) { lowest_ = std::min(lowest_, i + 1); }

}  // namespace klink
