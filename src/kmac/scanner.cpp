#include "kmac/scanner.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "kmac/word_at_a_time.hpp"

namespace kmac {
namespace {

constexpr std::size_t significant_length = 32;

constexpr bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// The value of c as a digit of the base, or -1.
int digit_value(char c, unsigned base) {
    int value = -1;
    if (is_digit(c)) value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

struct keyword {
    std::string_view upper_name;
    std::string_view lower_name;
    token_kind kind;
};

constexpr std::array keywords = {
    keyword{".CONST", ".const", token_kind::kw_const},
    keyword{".MACRO", ".macro", token_kind::kw_macro},
    keyword{".ENDMACRO", ".endmacro", token_kind::kw_endmacro},
    keyword{".INCLUDE", ".include", token_kind::kw_include},
    keyword{".LOCAL", ".local", token_kind::kw_local},
};

token_kind punctuation(char c) {
    switch (c) {
        case ';': return token_kind::semicolon;
        case '(': return token_kind::left_paren;
        case ')': return token_kind::right_paren;
        case ',': return token_kind::comma;
        case '=': return token_kind::equals;
        case '^': return token_kind::caret;
        case '%': return token_kind::percent;
        case '-': return token_kind::minus;
        case '+': return token_kind::plus;
        case '&': return token_kind::ampersand;
        case '|': return token_kind::bar;
        case '*': return token_kind::star;
        case '/': return token_kind::slash;
        case '~': return token_kind::tilde;
        case '.': return token_kind::dot;
        default: return token_kind::other;
    }
}

// The radix prefix letters "D#", "O#", "B#", "H#": base and printing radix.
struct prefixed_radix {
    unsigned base;
    radix printed;
};

std::optional<prefixed_radix> radix_prefix(char c) {
    switch (upper(c)) {
        case 'D': return prefixed_radix{10, radix::decimal};
        case 'O': return prefixed_radix{8, radix::octal};
        case 'B': return prefixed_radix{2, radix::hexadecimal};
        case 'H': return prefixed_radix{16, radix::hexadecimal};
        default: return std::nullopt;
    }
}

// What the plain stretch does at a character: copies it, counts a line,
// reads a number, a name or a comment, looks at what follows, or stops for
// the scanner proper.
enum class plain_class : unsigned char { copied, nul, line_end, digit, letter, comment, dot, percent, stop };

// With counting_each_line, a line end has a class of its own; otherwise it
// is copied like a blank and the lines are counted as the text is written.
constexpr std::array<plain_class, 256> plain_class_table(bool counting_each_line) {
    std::array<plain_class, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<char>(c);
        plain_class cls = plain_class::copied;
        if (ch == '\0') cls = plain_class::nul;
        else if (ch == '\n') cls = counting_each_line ? plain_class::line_end : plain_class::copied;
        else if (ch >= '0' && ch <= '9') cls = plain_class::digit;
        else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) cls = plain_class::letter;
        else if (ch == '!') cls = plain_class::comment;
        else if (ch == '.') cls = plain_class::dot;
        else if (ch == '%') cls = plain_class::percent;
        else if (ch == '{' || ch == '<' || ch == '>') cls = plain_class::stop;
        table[static_cast<std::size_t>(c)] = cls;
    }
    return table;
}

constexpr std::array<plain_class, 256> plain_classes = plain_class_table(false);
constexpr std::array<plain_class, 256> plain_classes_each_line = plain_class_table(true);

constexpr std::array<bool, 256> name_chars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = is_name_char(static_cast<char>(c));
    return table;
}();

// The digits of the base from text[start] on: their value (32 bits, wrapping)
// and where they end.
struct digits_read {
    std::uint32_t value;
    std::size_t end;
};

digits_read read_digits(std::string_view text, std::size_t start, unsigned base) {
    std::uint32_t value = 0;
    std::size_t end = start;
    for (int digit; end < text.size() && (digit = digit_value(text[end], base)) >= 0; ++end)
        value = value * base + static_cast<std::uint32_t>(digit);
    return {value, end};
}

// Whether a name read with its dot is one of the keywords.
bool is_keyword(std::string_view name) {
    for (const keyword& k : keywords)
        if (name == k.upper_name || name == k.lower_name) return true;
    return false;
}

}  // namespace

void scanner::copy(std::size_t start, std::size_t end) {
    const std::string_view text = context_.inputs.current().text.view();
    context_.app.write(text.substr(start, end - start));
}

token scanner::identifier(std::size_t start, std::size_t end) {
    std::string text(context_.inputs.current().text.view().substr(start, std::min(end - start, significant_length)));
    if (!context_.case_sensitive)
        for (char& c : text) c = upper(c);
    if (text[0] == '.') {
        for (const keyword& k : keywords)
            if (text == k.upper_name || text == k.lower_name) return token{k.kind, std::move(text)};
    }
    if (const constant_entry* constant = context_.symbols.find_constant(text))
        return token{token_kind::constant, std::move(text), constant->value, constant->base};
    if (auto macro = context_.symbols.find_macro(text)) {
        token t{token_kind::macro_name, std::move(text)};
        t.macro = *macro;
        return t;
    }
    return token{token_kind::identifier, std::move(text)};
}

void scanner::line_ended(std::string_view text, std::size_t end) {
    ++context_.inputs.line;
    if (context_.style == vsx::diagnostics_style::gnu && context_.inputs.depth() == 0)
        context_.origins.line_start(text, end, context_.inputs.line - 1);
}

// At the top level most of the text is written back as it is read: blanks
// and line ends, comments, punctuation, numbers (in their printed form,
// which for most is their text) and names that are no keyword, macro or
// constant (folded and cut as their tokens would be). This writes such a
// stretch in pieces of the input and stops before anything else, which
// next() then reads.
//
// Every small letter of a stretch outside its comments belongs to a name, so
// without -c a piece is written with all its small letters in capitals. A
// comment, a number that prints otherwise and a name longer than its
// significant length end a piece: the comment is written as it stands, the
// number in its printed form and the name cut. The line ends of a piece are
// counted as it is written, except where GNU-style messages need the start
// of each line of the main input.
void scanner::copy_plain_stretch() {
    if (in_brace_comment_) return;
    input_file& file = context_.inputs.current();
    const std::string_view text = file.text.view();
    std::size_t& at = file.position;
    const std::size_t size = text.size();
    const bool fold = !context_.case_sensitive;
    const bool each_line = context_.style == vsx::diagnostics_style::gnu && context_.inputs.depth() == 0;
    const bool look_up_names = !context_.symbols.empty();
    std::size_t unwritten = at;
    auto write_up_to = [&](std::size_t end) {
        if (end <= unwritten) return;
        const std::uint64_t lines = context_.app.write_plain(text.substr(unwritten, end - unwritten), fold);
        if (!each_line) context_.inputs.line += static_cast<int>(lines);
        unwritten = end;
    };
    // The text up to `at` is written, and then `replacement` for the text up
    // to `end`.
    auto write_instead = [&](std::string_view replacement, std::size_t end) {
        write_up_to(at);
        context_.app.write(replacement);
        unwritten = end;
        at = end;
    };
    // A name from `at` to `end`: false when it is defined (and with its dot
    // when it is a keyword), so that next() reads it.
    auto plain_name = [&](std::size_t end, bool dotted) {
        const std::string_view name = text.substr(at, std::min(end - at, significant_length));
        if (dotted || look_up_names) {
            name_.assign(name);
            if (fold)
                for (char& n : name_) n = upper(n);
            if (dotted && is_keyword(name_)) return false;
            if (look_up_names && context_.symbols.defined(name_)) return false;
        }
        if (end - at > significant_length) {
            write_up_to(at + significant_length);
            unwritten = end;
        }
        at = end;
        return true;
    };
    // The scans below stop on the NUL byte after the text without looking at
    // its size.
    const char* const bytes = text.data();
    auto name_end = [&](std::size_t from) {
        while (name_chars[static_cast<unsigned char>(bytes[from])]) ++from;
        return from;
    };
    // Pieces of this size keep the text read and written in the cache.
    constexpr std::size_t piece_size = 16384;
    const std::array<plain_class, 256>& classes = each_line ? plain_classes_each_line : plain_classes;
    while (at < size) {
        if (at - unwritten >= piece_size) write_up_to(at);
        // Most of the text is blanks, punctuation and short names that are
        // copied as they stand, skipped in a loop of their own.
        const std::size_t piece_end = unwritten + piece_size;
        for (;;) {
            while (classes[static_cast<unsigned char>(bytes[at])] == plain_class::copied) ++at;
            if (at >= piece_end) break;
            const plain_class cls = classes[static_cast<unsigned char>(bytes[at])];
            if (cls == plain_class::letter && !look_up_names && bytes[at + 1] != '#') {
                const std::size_t end = name_end(at + 1);
                if (end - at > significant_length) break;
                at = end;
            } else if (cls == plain_class::digit &&
                       (bytes[at] != '0' || (!is_digit(bytes[at + 1]) && bytes[at + 1] != 'x' && bytes[at + 1] != 'X'))) {
                std::size_t end = at + 1;
                while (is_digit(bytes[end])) ++end;
                if (end - at > 9) break;
                at = end;
            } else {
                break;
            }
        }
        const char c = bytes[at];
        const char following = bytes[at + 1 < size ? at + 1 : size];
        switch (classes[static_cast<unsigned char>(c)]) {
            case plain_class::copied: break;
            case plain_class::nul:
                if (at < size) ++at;  // a NUL byte of the text
                break;
            case plain_class::stop: write_up_to(at); return;
            case plain_class::line_end:
                if (each_line) line_ended(text, at + 1);
                ++at;
                break;
            case plain_class::comment: {
                // To the line end, or on a last line without one to the end
                // of the input, written as it stands.
                const std::size_t line_end = text.find('\n', at);
                const std::size_t end = line_end == std::string_view::npos ? size : line_end + 1;
                write_up_to(at);
                const std::uint64_t lines = context_.app.write_plain(text.substr(at, end - at), false);
                if (lines > 0) {
                    if (each_line)
                        line_ended(text, end);
                    else
                        ++context_.inputs.line;
                }
                unwritten = end;
                at = end;
                break;
            }
            case plain_class::percent:
                if (is_digit(following)) {  // a placeholder
                    write_up_to(at);
                    return;
                }
                ++at;
                break;
            case plain_class::dot:
                if (!is_letter(following)) {
                    ++at;
                    break;
                }
                if (!plain_name(name_end(at + 1), true)) {
                    write_up_to(at);
                    return;
                }
                break;
            case plain_class::digit: {
                if (c == '0' && (following == 'x' || following == 'X')) {
                    const digits_read number = read_digits(text, at + 2, 16);
                    write_instead(printed_number(static_cast<std::int32_t>(number.value), radix::hexadecimal), number.end);
                    break;
                }
                const digits_read number = read_digits(text, at, 10);
                // Nine digits without a leading zero print as they are written.
                if (number.end - at > 9 || (c == '0' && is_digit(following)))
                    write_instead(printed_number(static_cast<std::int32_t>(number.value), radix::decimal), number.end);
                else
                    at = number.end;
                break;
            }
            case plain_class::letter:
                if (following == '#') {
                    if (const auto prefix = radix_prefix(c)) {
                        const digits_read number = read_digits(text, at + 2, prefix->base);
                        write_instead(printed_number(static_cast<std::int32_t>(number.value), prefix->printed), number.end);
                        break;
                    }
                }
                if (!plain_name(name_end(at + 1), false)) {
                    write_up_to(at);
                    return;
                }
                break;
        }
    }
    write_up_to(at);
}

token scanner::next(bool write_plain) {
    for (;;) {
        if (write_plain) copy_plain_stretch();
        input_file& file = context_.inputs.current();
        const std::string_view text = file.text.view();
        std::size_t& at = file.position;
        if (at >= text.size()) {
            if (context_.inputs.depth() == 0) return token{token_kind::end, ""};
            context_.inputs.pop_include(context_.app);
            continue;
        }

        auto take = [&](token_kind kind, std::size_t length) {
            token t{kind, std::string(text.substr(at, length))};
            at += length;
            return t;
        };
        // A number written back at the top level: its printed form.
        auto plain_number = [&](std::size_t digits_start, unsigned base, radix printed) {
            const digits_read number = read_digits(text, digits_start, base);
            context_.app.write(printed_number(static_cast<std::int32_t>(number.value), printed));
            at = number.end;
        };
        auto number = [&](std::size_t digits_start, unsigned base, radix printed) {
            const digits_read number = read_digits(text, digits_start, base);
            token t = take(token_kind::number, number.end - at);
            t.value = static_cast<std::int32_t>(number.value);
            t.base = printed;
            return t;
        };
        // Copies up to end, counting the line when that ends one.
        auto copy_through = [&](std::size_t end) {
            copy(at, end);
            at = end;
            if (text[end - 1] == '\n') {
                ++context_.inputs.line;
                if (context_.style == vsx::diagnostics_style::gnu && context_.inputs.depth() == 0)
                    context_.origins.line_start(text, end, context_.inputs.line - 1);
            }
        };

        if (in_brace_comment_) {
            std::size_t stop = text.find_first_of("}\n", at);
            if (stop == std::string_view::npos) {
                copy_through(text.size());
                continue;
            }
            if (text[stop] == '}') in_brace_comment_ = false;
            copy_through(stop + 1);
            continue;
        }

        char c = text[at];
        char following = at + 1 < text.size() ? text[at + 1] : '\0';
        switch (c) {
            case ' ':
            case '\t':
            case '\n': {
                // A run of blanks and line ends is copied at once, each line
                // end counted.
                std::size_t stop = at;
                for (; stop < text.size(); ++stop) {
                    if (text[stop] == '\n')
                        line_ended(text, stop + 1);
                    else if (text[stop] != ' ' && text[stop] != '\t')
                        break;
                }
                copy(at, stop);
                at = stop;
                continue;
            }
            case '!': {
                // A comment to the line end; on a last line without one, to the end of the input.
                std::size_t stop = text.find('\n', at);
                copy_through(stop == std::string_view::npos ? text.size() : stop + 1);
                continue;
            }
            case '{': {
                std::size_t stop = text.find_first_of("}\n", at + 1);
                if (stop == std::string_view::npos) {
                    in_brace_comment_ = true;
                    copy_through(text.size());
                } else {
                    if (text[stop] == '\n') in_brace_comment_ = true;
                    copy_through(stop + 1);
                }
                continue;
            }
            case '<': {
                if (following == '<') return take(token_kind::shift_left, 2);
                std::size_t stop = text.find_first_of("<>", at + 1);
                if (stop != std::string_view::npos && text[stop] == '>') return take(token_kind::string, stop + 1 - at);
                return take(token_kind::other, 1);
            }
            case '>':
                if (following == '>') return take(token_kind::shift_right, 2);
                return take(token_kind::other, 1);
            case '%':
                if (is_digit(following)) {
                    token t = number(at + 1, 10, radix::decimal);
                    t.kind = token_kind::placeholder;
                    return t;
                }
                return take(token_kind::percent, 1);
            case '.':
                if (is_letter(following)) {
                    std::size_t end = at + 1;
                    while (end < text.size() && is_name_char(text[end])) ++end;
                    token t = identifier(at, end);
                    at = end;
                    return t;
                }
                return take(token_kind::dot, 1);
            default: break;
        }
        if (c == '0' && (following == 'x' || following == 'X')) {
            if (!write_plain) return number(at + 2, 16, radix::hexadecimal);
            plain_number(at + 2, 16, radix::hexadecimal);
            continue;
        }
        if (is_digit(c)) {
            if (!write_plain) return number(at, 10, radix::decimal);
            plain_number(at, 10, radix::decimal);
            continue;
        }
        if (is_letter(c)) {
            if (auto prefix = radix_prefix(c); prefix && following == '#') {
                if (!write_plain) return number(at + 2, prefix->base, prefix->printed);
                plain_number(at + 2, prefix->base, prefix->printed);
                continue;
            }
            std::size_t end = at + 1;
            while (end < text.size() && is_name_char(text[end])) ++end;
            if (write_plain) {
                name_.assign(text.substr(at, std::min(end - at, significant_length)));
                if (!context_.case_sensitive)
                    for (char& n : name_) n = upper(n);
                if (!context_.symbols.defined(name_)) {
                    context_.app.write(name_);
                    at = end;
                    continue;
                }
            }
            token t = identifier(at, end);
            at = end;
            return t;
        }
        if (write_plain) {
            context_.app.put(c);
            ++at;
            continue;
        }
        return take(punctuation(c), 1);
    }
}

}  // namespace kmac
