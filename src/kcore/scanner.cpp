#include "kcore/scanner.hpp"

#include "kcore/listing.hpp"
#include "kcore/name_hash.hpp"

#include <array>

namespace kcore {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int digit_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

bool starts_with(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// A text-mode reader turns CR LF into LF.
void drop_carriage_returns(std::string& text) {
    std::size_t first = text.find('\r');
    if (first == std::string::npos) return;
    std::size_t out = first;
    for (std::size_t i = first; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        text[out++] = text[i];
    }
    text.resize(out);
}

std::int32_t wrap_add(std::int32_t value, std::int32_t add) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(add));
}

// Identifier characters after the first.
constexpr std::array<bool, 256> identifier_chars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                             (c >= '0' && c <= '9') || c == '_' || c == '!' || c == '#' ||
                                             c == '$' || c == '@' || c == '~';
    return table;
}();

bool is_identifier_char(char c) { return identifier_chars[static_cast<unsigned char>(c)]; }

// What a character starts where the scanner looks for the next token: one
// table look-up in place of a chain of comparisons.
enum class lead : std::uint8_t {
    other,  // a one-character token
    nul,    // the end of the text, or a NUL in it
    blank,
    line_end,
    form_feed,
    bang,
    brace,
    hash,
    quote,
    less,
    greater,
    digit,
    letter,  // a letter or "_": a word
};

constexpr std::array<lead, 256> leads = [] {
    std::array<lead, 256> table{};
    for (int c = 0; c < 256; ++c) {
        lead l = lead::other;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') l = lead::letter;
        else if (c >= '0' && c <= '9') l = lead::digit;
        else if (c == 0) l = lead::nul;
        else if (c == ' ' || c == '\t') l = lead::blank;
        else if (c == '\n') l = lead::line_end;
        else if (c == '\f') l = lead::form_feed;
        else if (c == '!') l = lead::bang;
        else if (c == '{') l = lead::brace;
        else if (c == '#') l = lead::hash;
        else if (c == '\'') l = lead::quote;
        else if (c == '<') l = lead::less;
        else if (c == '>') l = lead::greater;
        table[static_cast<std::size_t>(c)] = l;
    }
    return table;
}();

}  // namespace

scanner::scanner(assembler_context& ctx, const std::string& input) : scanner(ctx, std::string_view(input)) {}

scanner::scanner(assembler_context& ctx, const vsx::whole_file& input) : scanner(ctx, input.view()) {}

scanner::scanner(assembler_context& ctx, std::string_view input) : ctx_(ctx), in_(input) {
    if (in_.find('\r') != std::string_view::npos) {
        without_crs_ = in_;
        drop_carriage_returns(without_crs_);
        in_ = without_crs_;
    }
    // Programs name about one symbol in every 100 to 200 characters.
    ctx_.symbols.expect_names(in_.size() / 128);
}

std::size_t scanner::line_end_from(std::size_t i) const {
    std::size_t end = in_.find('\n', i);
    return end == std::string::npos ? in_.size() : end;
}

void scanner::line_end() {
    source_position& p = ctx_.position;
    if (p.macro_depth > 0) return;
    auto level = static_cast<std::size_t>(p.include_depth());
    p.level_lines[level] = wrap_add(p.level_lines[level], 1);
}

void scanner::listed_line_end() {
    if (ctx_.lister) ctx_.lister->line_end();
    line_end();
}

// ---------------------------------------------------------------- markers

std::size_t scanner::digits_at(std::size_t at, std::size_t end) const {
    std::size_t i = at;
    while (i < end && is_digit(in_[i])) ++i;
    return i - at;
}

// Where a marker "word" digits [" "] ends, or 0 when the line does not
// start with one.
std::size_t scanner::marker_number(std::string_view word, bool blank_after, std::size_t end) const {
    if (!starts_with(in_, pos_, word)) return 0;
    std::size_t at = pos_ + word.size();
    std::size_t n = digits_at(at, end);
    if (n == 0) return 0;
    at += n;
    if (blank_after) {
        if (at >= end || in_[at] != ' ') return 0;
        ++at;
    }
    return at;
}

void scanner::consume_line(std::size_t end) { pos_ = end < in_.size() ? end + 1 : end; }

// The marker lines of the preprocessors, each with its line end. Gives false
// when the "#" at pos_ starts no marker.
bool scanner::marker() {
    const std::size_t end = line_end_from(pos_);
    return line_marker(end) || macro_start(end) || macro_end(end) || include_start(end) || include_end(end) ||
           constant_marker(end);
}

// "#" digits or "# " digits, the number and an optional quoted name.
bool scanner::line_marker(std::size_t end) {
    std::string_view in = in_;
    source_position& p = ctx_.position;
    std::size_t number_at = pos_ + 1;
    if (number_at < end && in[number_at] == ' ') ++number_at;
    const std::size_t n = digits_at(number_at, end);
    if (n == 0) return false;
    if (ctx_.lister) ctx_.lister->line_marker();
    std::uint32_t number = 0;
    for (std::size_t i = number_at; i < number_at + n; ++i) number = number * 10u + static_cast<std::uint32_t>(in[i] - '0');
    std::size_t i = number_at + n;
    while (i < end && (in[i] == ' ' || in[i] == '\t' || in[i] == '\v' || in[i] == '\f' || in[i] == '\r')) ++i;
    if (i < end && in[i] == '"') {
        std::size_t from = ++i;
        while (i < end && in[i] != ' ' && in[i] != '\t' && in[i] != '\v' && in[i] != '\f' && in[i] != '\r') ++i;
        // The word after the quote, without its last character (the closing quote).
        if (i > from) p.file_name.assign(in.substr(from, i - from - 1));
    }
    auto level = static_cast<std::size_t>(p.include_depth());
    std::int32_t next_line = wrap_add(static_cast<std::int32_t>(number), 1);
    p.level_lines[level] = next_line;
    consume_line(end);
    return true;
}

// "#macro" digits: the lines of a macro expansion, not counted.
bool scanner::macro_start(std::size_t end) {
    std::size_t name_at = marker_number("#macro ", true, end);
    if (!name_at) return false;
    if (ctx_.lister) ctx_.lister->macro_start();
    ++ctx_.position.macro_depth;
    // The macro's name, between the quote and its arguments, for the notes
    // of the GNU-style messages.
    if (name_at < end && in_[name_at] == '"') ++name_at;
    std::size_t name_end = in_.find_first_of("(\"", name_at);
    if (name_end == std::string::npos || name_end > end) name_end = end;
    ctx_.position.macro_names.emplace_back(in_, name_at, name_end - name_at);
    consume_line(end);
    return true;
}

// "#endmacro" digits: the expansion stands for the line that called it.
bool scanner::macro_end(std::size_t end) {
    if (!marker_number("#endmacro ", false, end)) return false;
    if (ctx_.lister) ctx_.lister->macro_end();
    source_position& p = ctx_.position;
    if (p.macro_depth > 0) --p.macro_depth;
    if (!p.macro_names.empty()) p.macro_names.pop_back();
    consume_line(end);
    line_end();
    return true;
}

// "#include" digits and the file's name: its lines count from 1.
bool scanner::include_start(std::size_t end) {
    std::size_t name_at = marker_number("#include ", true, end);
    if (!name_at) name_at = marker_number("#INCLUDE ", true, end);
    if (!name_at) return false;
    std::string_view in = in_;
    source_position& p = ctx_.position;
    while (name_at < end && (in[name_at] == ' ' || in[name_at] == '\t')) ++name_at;
    if (ctx_.lister) ctx_.lister->include_start(in.substr(name_at, end - name_at));
    p.saved_names.push_back(p.file_name);
    p.file_name.assign(in.substr(name_at, end - name_at));
    // The GNU style names the file as opened: the marker's name without its
    // delimiters.
    if (ctx_.opts.style == vsx::diagnostics_style::gnu && p.file_name.size() >= 2)
        p.file_name = p.file_name.substr(1, p.file_name.size() - 2);
    const std::size_t level = p.saved_names.size();
    if (p.level_lines.size() <= level) p.level_lines.resize(level + 1);
    // The included file's lines count from 1.
    p.level_lines[level] = 2;
    consume_line(end);
    return true;
}

// "#endinclude" digits: back in the including file.
bool scanner::include_end(std::size_t end) {
    if (!marker_number("#endinclude ", false, end) && !marker_number("#ENDINCLUDE ", false, end)) return false;
    if (ctx_.lister) ctx_.lister->include_end();
    source_position& p = ctx_.position;
    if (p.include_depth() > 0) {
        p.file_name = std::move(p.saved_names.back());
        p.saved_names.pop_back();
    }
    consume_line(end);
    line_end();  // the marker stands for the line that included the file
    return true;
}

// "#const": a constant the preprocessor replaced.
bool scanner::constant_marker(std::size_t end) {
    if (!starts_with(in_, pos_, "#const ")) return false;
    if (ctx_.lister) ctx_.lister->constant_marker();
    consume_line(end);
    line_end();
    return true;
}

// ---------------------------------------------------------------- what is skipped

// The rest of a "{" comment that went past its line: up to "}" or the line end.
void scanner::comment_rest() {
    std::size_t stop = in_.find_first_of("}\n", pos_);
    if (stop == std::string::npos) {
        pos_ = in_.size();
    } else if (in_[stop] == '}') {
        pos_ = stop + 1;
        in_comment_ = false;
    } else {
        pos_ = stop + 1;
        listed_line_end();
    }
}

// A "{" comment: closed on its line, or going on past it.
void scanner::brace_comment() {
    std::size_t stop = in_.find_first_of("}\n", pos_ + 1);
    if (stop != std::string::npos && in_[stop] == '}') {
        pos_ = stop + 1;
        return;
    }
    in_comment_ = true;
    if (stop == std::string::npos) {
        pos_ = in_.size();
    } else {
        pos_ = stop + 1;
        listed_line_end();
    }
}

// Debugger lines of the C tools: skipped, and not counted as lines.
bool scanner::debugger_line() {
    if (pos_ != 0 && in_[pos_ - 1] != '\n') return false;
    // A blank and a dot first; most lines fail this.
    if ((in_[pos_] != '\t' && in_[pos_] != ' ') || pos_ + 1 >= in_.size() || in_[pos_ + 1] != '.') return false;
    if (!starts_with(in_, pos_, "\t.def") && !starts_with(in_, pos_, "\t.ln") && !starts_with(in_, pos_, " .ln"))
        return false;
    if (ctx_.lister) ctx_.lister->skipped_line();
    consume_line(line_end_from(pos_));
    return true;
}

// ---------------------------------------------------------------- tokens

void scanner::constant(token& t, std::size_t length, int radix_base, std::size_t digits_from) {
    std::uint32_t value = 0;
    bool wide = false;
    for (std::size_t i = digits_from; i < pos_ + length; ++i) {
        auto digit = static_cast<std::uint32_t>(digit_value(in_[i]));
        const unsigned shift = radix_base == 16 ? 4 : radix_base == 8 ? 3 : 1;
        const std::uint64_t exact = radix_base == 10 ? std::uint64_t{value} * 10u + digit
                                                     : (std::uint64_t{value} << shift) + digit;
        wide = wide || exact > 0xFFFFFFFFu;
        value = static_cast<std::uint32_t>(exact);
    }
    t.wide = wide;
    t.cls = tok_constant;
    t.value = static_cast<std::int32_t>(value);
    t.radix = radix_base != 10;
    t.text = std::string_view(in_).substr(pos_, length);
    pos_ += length;
}

void scanner::identifier(token& t, std::size_t length) {
    // Names are significant to 32 characters, as many as the words hold.
    const std::size_t significant = length < name_words::capacity ? length : name_words::capacity;
    const char* const at = in_.data() + pos_;
    const name_words words = name_words::load(at, significant, in_.size() + 1 - pos_);
    const std::uint32_t hash = words.hash();
    ctx_.symbols.prefetch(hash);
    pos_ += length;
    // Keywords are found in any case. Without case sensitivity the text is
    // the name in capitals: the keyword's own, or the symbol table's (whose
    // names never move).
    if (const keyword* kw = keyword_of(words.folded_first(), words.folded_second(), significant, hash)) {
        t.cls = kw->cls;
        t.value = kw->value;
        t.text = ctx_.opts.case_sensitive ? std::string_view(at, significant) : kw->name;
        return;
    }
    symbol_token(t, words, hash, std::string_view(at, significant));
}

void scanner::symbol_token(token& t, const name_words& words, std::uint32_t hash, std::string_view name) {
    const bool exact = ctx_.opts.case_sensitive;
    t.cls = tok_symbol;
    t.value = 0;
    // The capitals hash as the name does.
    const symbol_table::interned entered = ctx_.symbols.intern(exact ? words : words.capitals(), hash);
    t.sym = entered.id;
    t.text = exact ? name : entered.name;
    if (ctx_.opts.style == vsx::diagnostics_style::gnu) {
        symbol& s = ctx_.symbols[t.sym];
        if (s.first_line == 0) {
            s.first_file = ctx_.symbols.file_number(ctx_.position.file_name);
            s.first_line = ctx_.position.reported_line();
        }
    }
}

// A quoted string kept to one line.
bool scanner::quoted_string(token& t) {
    std::size_t stop = in_.find_first_of("'\n", pos_ + 1);
    if (stop == std::string::npos || in_[stop] != '\'') return false;
    t.cls = tok_string;
    t.text = std::string_view(in_).substr(pos_, stop + 1 - pos_);
    pos_ = stop + 1;
    return true;
}

// A file name in angle brackets, kept to one line.
bool scanner::file_name(token& t) {
    std::string_view in = in_;
    std::size_t stop = in.find_first_of(">\n", pos_ + 1);
    if (stop == std::string_view::npos || in[stop] != '>') return false;
    t.cls = tok_file_name;
    t.text = in.substr(pos_, stop + 1 - pos_);
    std::string_view inner = in.substr(pos_ + 1, stop - pos_ - 1);
    std::size_t from = inner.find_first_not_of(" \t");
    if (from == std::string_view::npos) {
        t.file = {};
    } else {
        std::size_t to = inner.find_first_of(" \t", from);
        t.file = inner.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
    }
    pos_ = stop + 1;
    return true;
}

// "<<" or ">>".
bool scanner::shift_operator(token& t) {
    const char c = in_[pos_];
    if (at(pos_ + 1) != c) return false;
    t.cls = c == '<' ? tok_shift_left : tok_shift_right;
    t.text = std::string_view(in_).substr(pos_, 2);
    pos_ += 2;
    return true;
}

// A decimal constant, or a hex one after "0x".
void scanner::number(token& t) {
    const char* const text = in_.data();
    if (text[pos_] == '0' && (text[pos_ + 1] == 'x' || text[pos_ + 1] == 'X')) {
        std::size_t i = pos_ + 2;
        while (i < in_.size() && digit_value(text[i]) < 16) ++i;
        constant(t, i - pos_, 16, pos_ + 2);
        return;
    }
    // Decimal digits, the value taken on the way (as constant() takes it).
    // The text's terminating NUL ends them.
    std::uint32_t value = 0;
    bool wide = false;
    std::size_t i = pos_;
    for (; is_digit(text[i]); ++i) {
        const std::uint64_t exact = std::uint64_t{value} * 10u + static_cast<std::uint32_t>(text[i] - '0');
        wide = wide || exact > 0xFFFFFFFFu;
        value = static_cast<std::uint32_t>(exact);
    }
    t.wide = wide;
    t.cls = tok_constant;
    t.value = static_cast<std::int32_t>(value);
    t.radix = false;
    t.text = std::string_view(text + pos_, i - pos_);
    pos_ = i;
}

// An identifier or keyword, or a constant written "d#", "o#", "b#" or "h#"
// and its digits.
void scanner::word(token& t) {
    // The text ends in the string's terminating NUL, which is no identifier
    // character: the loop needs no bound check of its own.
    const char* const text = in_.data();
    const char c = text[pos_];
    std::size_t i = pos_ + 1;
    while (is_identifier_char(text[i])) ++i;
    const std::size_t identifier_length = i - pos_;
    if (text[pos_ + 1] == '#') {
        int base = 0;
        switch (c) {
        case 'd': case 'D': base = 10; break;
        case 'o': case 'O': base = 8; break;
        case 'b': case 'B': base = 2; break;
        case 'h': case 'H': base = 16; break;
        default: break;
        }
        if (base) {
            std::size_t j = pos_ + 2;
            while (j < in_.size() && digit_value(text[j]) < base) ++j;
            // Of equal lengths the constant wins; "h#fg" is an identifier.
            if (j - pos_ >= identifier_length) {
                constant(t, j - pos_, base, pos_ + 2);
                return;
            }
        }
    }
    identifier(t, identifier_length);
}

// Any other character is a token of its own.
void scanner::single_character(token& t) {
    const char c = in_[pos_];
    t.cls = static_cast<unsigned char>(c);
    t.text = std::string_view(in_).substr(pos_, 1);
    ++pos_;
}

// The rest of a "{" comment that went on past its line, up to its "}" or
// the end of the text.
void scanner::rest_of_comment() {
    while (in_comment_ && pos_ < in_.size()) comment_rest();
}

// Skips what the grammar never sees (comments, blanks, line ends, the
// markers and the debugger lines) and reads the token after it.
void scanner::skip_and_read(token& t) {
    rest_of_comment();
    // The text ends in the string's terminating NUL: the end needs no check
    // of its own until a NUL is read.
    const char* const text = in_.data();
    for (;;) {
        const lead l = leads[static_cast<unsigned char>(text[pos_])];
        if (l == lead::blank) {
            // Only a line that starts with a blank can be a debugger line.
            if (text[pos_ + 1] == '.' && (pos_ == 0 || text[pos_ - 1] == '\n') && debugger_line()) continue;
            // Blank runs are common: skipped at once.
            do ++pos_;
            while (text[pos_] == ' ' || text[pos_] == '\t');
            continue;
        }
        if (l == lead::letter) return word(t);
        switch (l) {
        case lead::nul:
            if (pos_ < in_.size()) break;  // a NUL in the text is a token
            t.cls = tok_end;
            t.text = {};
            return;
        case lead::line_end:
            ++pos_;
            listed_line_end();
            continue;
        case lead::form_feed: ++pos_; continue;
        case lead::bang: pos_ = line_end_from(pos_); continue;
        case lead::brace:
            brace_comment();
            rest_of_comment();
            continue;
        case lead::hash:
            if (marker()) continue;
            break;
        case lead::digit: return number(t);
        case lead::quote:
            if (quoted_string(t)) return;
            break;
        case lead::less:
            if (file_name(t) || shift_operator(t)) return;
            break;
        case lead::greater:
            if (shift_operator(t)) return;
            break;
        case lead::blank:
        case lead::letter:
        case lead::other: break;
        }
        return single_character(t);
    }
}

// The common steps first, without a call: blanks between tokens, a word,
// a number, a one-character token. Everything else goes to skip_and_read().
void scanner::next(token& t) {
    t.sym = -1;
    t.radix = false;
    t.value = 0;
    if (in_comment_) return skip_and_read(t);
    // The text ends in the string's terminating NUL, which is of lead::nul.
    const char* const text = in_.data();
    std::size_t pos = pos_;
    lead l = leads[static_cast<unsigned char>(text[pos])];
    if (l == lead::blank) {
        // A blank and a dot may start a debugger line.
        if (text[pos + 1] == '.') return skip_and_read(t);
        do ++pos;
        while (text[pos] == ' ' || text[pos] == '\t');
        pos_ = pos;
        l = leads[static_cast<unsigned char>(text[pos])];
    }
    if (l == lead::letter) return word(t);
    if (l == lead::digit) return number(t);
    if (l == lead::other) {
        t.cls = static_cast<unsigned char>(text[pos]);
        t.text = std::string_view(text + pos, 1);
        pos_ = pos + 1;
        return;
    }
    skip_and_read(t);
}

}  // namespace kcore
