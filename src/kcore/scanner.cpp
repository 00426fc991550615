#include "kcore/scanner.hpp"

#include "kcore/listing.hpp"

#include <array>

namespace kcore {
namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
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

}  // namespace

scanner::scanner(assembler_context& ctx, std::string input)
    : ctx_(ctx), in_(std::move(input)) {
    drop_carriage_returns(in_);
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

// The marker lines of the preprocessors, each with its line end. Gives false
// when the "#" at pos_ starts no marker.
bool scanner::marker() {
    std::string_view in = in_;
    std::size_t end = line_end_from(pos_);
    source_position& p = ctx_.position;
    auto digits_after = [&](std::size_t at) {
        std::size_t i = at;
        while (i < end && is_digit(in[i])) ++i;
        return i - at;
    };
    auto consume_line = [&] { pos_ = end < in_.size() ? end + 1 : end; };

    // Line marker: "#" digits or "# " digits, the number and an optional quoted name.
    std::size_t number_at = pos_ + 1;
    if (number_at < end && in[number_at] == ' ') ++number_at;
    if (std::size_t n = digits_after(number_at); n > 0) {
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
        consume_line();
        return true;
    }

    auto keyword_number = [&](std::string_view word, bool blank_after) -> std::size_t {
        if (!starts_with(in, pos_, word)) return 0;
        std::size_t at = pos_ + word.size();
        std::size_t n = digits_after(at);
        if (n == 0) return 0;
        at += n;
        if (blank_after) {
            if (at >= end || in[at] != ' ') return 0;
            ++at;
        }
        return at;
    };

    if (keyword_number("#macro ", true)) {
        if (ctx_.lister) ctx_.lister->macro_start();
        ++p.macro_depth;
        consume_line();
        return true;
    }
    if (keyword_number("#endmacro ", false)) {
        if (ctx_.lister) ctx_.lister->macro_end();
        if (p.macro_depth > 0) --p.macro_depth;
        consume_line();
        line_end();
        return true;
    }
    std::size_t name_at = keyword_number("#include ", true);
    if (!name_at) name_at = keyword_number("#INCLUDE ", true);
    if (name_at) {
        while (name_at < end && (in[name_at] == ' ' || in[name_at] == '\t')) ++name_at;
        if (ctx_.lister) ctx_.lister->include_start(in.substr(name_at, end - name_at));
        p.saved_names.push_back(p.file_name);
        p.file_name.assign(in.substr(name_at, end - name_at));
        const std::size_t level = p.saved_names.size();
        if (p.level_lines.size() <= level) p.level_lines.resize(level + 1);
        // The included file's lines count from 1.
        p.level_lines[level] = 2;
        consume_line();
        return true;
    }
    if (keyword_number("#endinclude ", false) || keyword_number("#ENDINCLUDE ", false)) {
        if (ctx_.lister) ctx_.lister->include_end();
        if (p.include_depth() > 0) {
            p.file_name = std::move(p.saved_names.back());
            p.saved_names.pop_back();
        }
        consume_line();
        line_end();  // the marker stands for the line that included the file
        return true;
    }
    if (starts_with(in, pos_, "#const ")) {
        if (ctx_.lister) ctx_.lister->constant_marker();
        consume_line();
        line_end();
        return true;
    }
    return false;
}

void scanner::constant(token& t, std::size_t length, int radix_base, std::size_t digits_from) {
    std::uint32_t value = 0;
    for (std::size_t i = digits_from; i < pos_ + length; ++i) {
        auto digit = static_cast<std::uint32_t>(digit_value(in_[i]));
        value = radix_base == 10 ? value * 10u + digit
                                 : (value << (radix_base == 16 ? 4 : radix_base == 8 ? 3 : 1)) + digit;
    }
    t.cls = tok_constant;
    t.value = static_cast<std::int32_t>(value);
    t.radix = radix_base != 10;
    t.text = std::string_view(in_).substr(pos_, length);
    pos_ += length;
}

void scanner::identifier(token& t, std::size_t length) {
    // Significant to 32 characters.
    const std::string_view name = std::string_view(in_).substr(pos_, length < 32 ? length : 32);
    const bool exact = ctx_.opts.case_sensitive;
    pos_ += length;
    // Keywords are found in any case. Without case sensitivity the text is
    // the name in capitals: the keyword's own, or the symbol table's (whose
    // entries never move).
    if (const keyword* kw = keyword_of(name)) {
        t.cls = kw->cls;
        t.value = kw->value;
        t.text = exact ? name : kw->name;
        return;
    }
    t.cls = tok_symbol;
    t.value = 0;
    t.sym = exact ? ctx_.symbols.intern(name) : ctx_.symbols.intern_capitalised(name);
    t.text = exact ? name : std::string_view(ctx_.symbols[t.sym].name);
}

void scanner::next(token& t) {
    std::string_view in = in_;
    t.sym = -1;
    t.radix = false;
    t.value = 0;
    while (true) {
        if (pos_ >= in.size()) {
            t.cls = tok_end;
            t.text = {};
            return;
        }
        if (in_comment_) {
            std::size_t stop = in.find_first_of("}\n", pos_);
            if (stop == std::string_view::npos) {
                pos_ = in.size();
            } else if (in[stop] == '}') {
                pos_ = stop + 1;
                in_comment_ = false;
            } else {
                pos_ = stop + 1;
                if (ctx_.lister) ctx_.lister->line_end();
                line_end();
            }
            continue;
        }
        if (pos_ == 0 || in[pos_ - 1] == '\n') {
            // Debugger lines of the C tools: skipped, and not counted as lines.
            if ((in[pos_] == '\t' || in[pos_] == ' ') && pos_ + 1 < in.size() && in[pos_ + 1] == '.' &&
                (starts_with(in, pos_, "\t.def") || starts_with(in, pos_, "\t.ln") || starts_with(in, pos_, " .ln"))) {
                if (ctx_.lister) ctx_.lister->skipped_line();
                std::size_t end = line_end_from(pos_);
                pos_ = end < in.size() ? end + 1 : end;
                continue;
            }
        }
        char c = in[pos_];
        if (c == ' ' || c == '\t') {
            // Blank runs are common; they skip without the dispatch below.
            do ++pos_;
            while (pos_ < in.size() && (in[pos_] == ' ' || in[pos_] == '\t'));
            continue;
        }
        switch (c) {
        case '\n':
            ++pos_;
            if (ctx_.lister) ctx_.lister->line_end();
            line_end();
            continue;
        case ' ':
        case '\t':
        case '\f':
            ++pos_;
            continue;
        case '!':
            pos_ = line_end_from(pos_);
            continue;
        case '{': {
            std::size_t stop = in.find_first_of("}\n", pos_ + 1);
            if (stop != std::string_view::npos && in[stop] == '}') {
                pos_ = stop + 1;
                continue;
            }
            in_comment_ = true;
            if (stop == std::string_view::npos) {
                pos_ = in.size();
            } else {
                pos_ = stop + 1;
                if (ctx_.lister) ctx_.lister->line_end();
                line_end();
            }
            continue;
        }
        case '#':
            if (marker()) continue;
            break;
        case '\'': {
            std::size_t stop = in.find_first_of("'\n", pos_ + 1);
            if (stop != std::string_view::npos && in[stop] == '\'') {
                t.cls = tok_string;
                t.text = in.substr(pos_, stop + 1 - pos_);
                pos_ = stop + 1;
                return;
            }
            break;
        }
        case '<': {
            // A file name in angle brackets, kept to one line.
            std::size_t stop = in.find_first_of(">\n", pos_ + 1);
            if (stop != std::string_view::npos && in[stop] == '>') {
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
                return;
            }
            if (at(pos_ + 1) == '<') {
                t.cls = tok_shift_left;
                t.text = "<<";
                pos_ += 2;
                return;
            }
            break;
        }
        case '>':
            if (at(pos_ + 1) == '>') {
                t.cls = tok_shift_right;
                t.text = ">>";
                pos_ += 2;
                return;
            }
            break;
        default:
            break;
        }

        if (is_digit(c)) {
            if (c == '0' && (at(pos_ + 1) == 'x' || at(pos_ + 1) == 'X')) {
                std::size_t i = pos_ + 2;
                while (i < in.size() && digit_value(in[i]) < 16) ++i;
                constant(t, i - pos_, 16, pos_ + 2);
                return;
            }
            std::size_t i = pos_;
            while (i < in.size() && is_digit(in[i])) ++i;
            constant(t, i - pos_, 10, pos_);
            return;
        }
        if (is_letter(c) || c == '_') {
            std::size_t i = pos_ + 1;
            while (i < in.size() && is_identifier_char(in[i])) ++i;
            std::size_t identifier_length = i - pos_;
            if (at(pos_ + 1) == '#') {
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
                    while (j < in.size() && digit_value(in[j]) < base) ++j;
                    // Of equal lengths the constant wins; "h#fg" is an identifier.
                    if (j - pos_ >= identifier_length) {
                        constant(t, j - pos_, base, pos_ + 2);
                        return;
                    }
                }
            }
            identifier(t, identifier_length);
            return;
        }
        t.cls = static_cast<unsigned char>(c);
        t.text = in.substr(pos_, 1);
        ++pos_;
        return;
    }
}

}  // namespace kcore
