/*
 * Reads the description from left to right and returns one token per call to next, skipping blanks
 * and comments and counting line ends in the context as it passes them. Numbers are tried before
 * identifiers, then the two shift signs, and what remains becomes a single character. An
 * identifier is a keyword, a constant or a symbol, tried in that order, so its token depends on
 * what earlier statements have defined. The position and the open-comment flag carry over between
 * calls.
 */
#include "kbuild/scanner.hpp"

#include <algorithm>
#include <array>

#include "kbuild/build_context.hpp"

namespace kbuild {
namespace {

// The size must follow the list: with a word too few, an empty entry is left at the end. Each
// processor word also needs its row in the model table, or find_processor returns nothing for it.
constexpr std::array<std::string_view, 42> keywords = {
    "ABS",      "CODE",      "CONST",    "DATA",      "DM",       "EMU",      "EMULATOR", "ENDSYS",  "PM",
    "PORT",     "RAM",       "ROM",      "INTERNAL",  "SEG",      "SYSTEM",   "TARGET",   "BOOT",    "MMAP",
    "MMAP0",    "MMAP1",     "PAGESIZE", "VSX5630",   "VSX5630P", "VSX5631",  "VSX5631P", "VSX5631MV",
    "VSX5632",  "VSX5635",   "VSX5635P", "VSX5641",   "VSX5641P", "VSX5689",  "VSX5689P", "VSX5689MV",
    "VSX5601",  "VSX5601P",  "VSX5601MV", "VSX5611",  "VSX5680",  "VSX5680P", "VSX5681",  "VSX5681P",
};

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 is above every radix used here, so any other character ends the digits.
    return 99;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits of the radix from position start on; values wrap at 32 bits.
number_match digits(std::string_view text, std::size_t start, unsigned radix) {
    // The length doubles as the read position and so includes the prefix: "h#1F" read from
    // position 2 gives length 4 and value 31.
    number_match match{start, 0};
    while (match.length < text.size()) {
        int digit = digit_value(text[match.length]);
        if (digit >= static_cast<int>(radix)) break;
        match.value = match.value * radix + static_cast<unsigned>(digit);
        ++match.length;
    }
    return match;
}

bool has_prefix(std::string_view text, char lower, char second) {
    return text.size() >= 2 && (text[0] == lower || text[0] == lower - 'a' + 'A') && text[1] == second;
}

// The keyword an upper-case identifier stands for, or an empty view.
std::string_view find_keyword(std::string_view upper) {
    // The view returned points into static text, so a token's word stays valid after the
    // upper-case copy is gone.
    for (std::string_view keyword : keywords)
        if (keyword == upper) return keyword == "EMULATOR" ? std::string_view("EMU") : keyword;
    return {};
}

}  // namespace

number_match match_number(std::string_view text) {
    // The rules in order; the longest match wins, the earlier of equal ones.
    number_match best;
    // The strict comparison keeps the earlier rule on a tie: "017" matches as octal and as decimal
    // with length 3 and gives 15. In "089" the octal rule stops after the 0, so decimal wins with
    // 89.
    auto consider = [&](number_match candidate) {
        if (candidate.length > best.length) best = candidate;
    };
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) consider(digits(text, 2, 16));
    if (has_prefix(text, 'h', '#')) consider(digits(text, 2, 16));
    if (!text.empty() && text[0] == '0') consider(digits(text, 1, 8));
    if (has_prefix(text, 'o', '#')) consider(digits(text, 2, 8));
    if (!text.empty() && is_digit(text[0])) consider(digits(text, 0, 10));
    if (has_prefix(text, 'd', '#')) consider(digits(text, 2, 10));
    if (has_prefix(text, 'b', '#')) consider(digits(text, 2, 2));
    return best;
}

void scanner::skip_comment_lines() {
    // Whole lines are consumed until one holds the closing brace.
    while (in_comment_ && position_ < input_.size()) {
        std::size_t stop = input_.find_first_of("}\n", position_);
        if (stop == std::string_view::npos) {
            position_ = input_.size();
        } else if (input_[stop] == '\n') {
            context_.count_line();
            position_ = stop + 1;
        } else {
            in_comment_ = false;
            position_ = stop + 1;
        }
    }
}

token scanner::next() {
    for (;;) {
        skip_comment_lines();
        if (position_ >= input_.size()) return token{};
        char c = input_[position_];
        if (c == ' ' || c == '\t') {
            ++position_;
        } else if (c == '\n') {
            context_.count_line();
            ++position_;
        } else if (c == '\r' && position_ + 1 < input_.size() && input_[position_ + 1] == '\n') {
            ++position_;  // a line end written as CR LF is one line end
        } else if (c == '{') {
            std::size_t stop = input_.find_first_of("}\n", position_);
            if (stop == std::string_view::npos) {
                position_ = input_.size();
            } else if (input_[stop] == '}') {
                position_ = stop + 1;
            } else {
                context_.count_line();
                position_ = stop + 1;
                // The rest of the comment is left to skip_comment_lines, which runs at the top of
                // the loop.
                in_comment_ = true;
            }
        } else if (c == '!') {
            std::size_t stop = input_.find('\n', position_);
            // The line end stays unread so that the branch above counts it.
            position_ = stop == std::string_view::npos ? input_.size() : stop;
        } else {
            break;
        }
    }

    std::string_view rest = input_.substr(position_);
    token result;
    // This must come before the identifier test, since "h#1F", "o#17", "d#9" and "b#101" begin
    // with a letter.
    if (number_match number = match_number(rest); number.length > 0) {
        result.kind = token_kind::number;
        result.text = std::string(rest.substr(0, number.length));
        result.value = number.value;
        position_ += number.length;
        return result;
    }
    if (is_letter(rest[0])) return identifier();
    if (rest.size() >= 2 && ((rest[0] == '<' && rest[1] == '<') || (rest[0] == '>' && rest[1] == '>'))) {
        result.kind = rest[0] == '<' ? token_kind::shift_left : token_kind::shift_right;
        result.text = std::string(rest.substr(0, 2));
        position_ += 2;
        return result;
    }
    result.kind = token_kind::character;
    result.character = rest[0];
    result.text = std::string(1, rest[0]);
    ++position_;
    return result;
}

token scanner::identifier() {
    std::size_t end = position_ + 1;
    while (end < input_.size() && (is_letter(input_[end]) || is_digit(input_[end]))) ++end;
    token result;
    result.text = std::string(input_.substr(position_, end - position_));
    position_ = end;

    std::string upper = result.text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    if (std::string_view word = find_keyword(upper); !word.empty()) {
        result.kind = token_kind::keyword;
        result.word = word;
        return result;
    }
    std::string name = context_.table_name(result.text);
    // A constant comes back as a number, with the text still as written. Looking here before the
    // symbol table is what makes a defined name stand for its value in later statements.
    if (auto constant = context_.constants.find(name); constant != context_.constants.end()) {
        result.kind = token_kind::number;
        result.value = constant->second;
        return result;
    }
    result.kind = token_kind::name;
    // An unknown name is added at once, so a name token holds a usable index even before any
    // declaration.
    result.symbol = context_.symbols.find_or_add(name);
    return result;
}

}  // namespace kbuild
