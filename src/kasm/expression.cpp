/*
 * Computes a 32-bit integer expression directly from its text by recursive descent, without
 * building a tree. Each precedence level is a method that reads its operands from the next tighter
 * level, from conditional down to primary, and all of them advance the shared position pos_. Both
 * sides of every operator are evaluated, even where the result is already settled, because
 * evaluating is also what moves past the text. Errors are thrown as expression_error and turned
 * into a failed expression_value at the entry point.
 */
#include "kasm/expression.hpp"

#include <limits>

#include "kasm/messages.hpp"

namespace kasm {
namespace {

// The pointer is handed on to the caller, so it must name text that outlives the evaluator.
struct expression_error {
    const char* message;
};

constexpr std::size_t max_name = 32;
constexpr int max_char_constant = 4;

// All arithmetic wraps around at 32 bits.
std::int32_t wrap(std::uint32_t v) { return static_cast<std::int32_t>(v); }
// Operators compute on unsigned values, where wrapping is defined, while signed overflow is not:
// 2147483647 + 1 becomes -2147483648.
std::uint32_t bits(std::int32_t v) { return static_cast<std::uint32_t>(v); }

class evaluator {
public:
    evaluator(std::string_view text, const std::function<void(const std::string&)>& undefined_name)
        : text_(text), undefined_name_(undefined_name) {}

    // Only blanks may follow the expression, so "1 2" is ill-formed.
    std::int32_t whole() {
        std::int32_t v = conditional();
        skip();
        if (pos_ < text_.size()) throw expression_error{text::ill_formed};
        return v;
    }

private:
    // Control characters count as blanks. The cast keeps bytes above 127 from comparing as
    // negative, and so as blanks, where char is signed.
    void skip() {
        while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
    }
    // Gives a null character past the end, so callers can look ahead without a bounds check.
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    bool next_is(char c) {
        skip();
        return peek() == c;
    }

    // Groups from the right: "0 ? 1 : 0 ? 2 : 3" reads the second query as the false branch and
    // gives 3.
    std::int32_t conditional() {
        std::int32_t test = logical_or();
        if (!next_is('?')) return test;
        ++pos_;
        std::int32_t when_true = conditional();
        if (!next_is(':')) throw expression_error{text::bad_query};
        ++pos_;
        std::int32_t when_false = conditional();
        return test ? when_true : when_false;
    }

    std::int32_t logical_or() {
        std::int32_t v = logical_and();
        while (next_is('|') && peek(1) == '|') {
            pos_ += 2;
            // Read into r first; calling logical_and inside the || test would skip it when v is
            // nonzero and leave the operand unread.
            std::int32_t r = logical_and();
            v = (v || r) ? 1 : 0;
        }
        return v;
    }

    std::int32_t logical_and() {
        std::int32_t v = bit_or();
        while (next_is('&') && peek(1) == '&') {
            pos_ += 2;
            std::int32_t r = bit_or();
            v = (v && r) ? 1 : 0;
        }
        return v;
    }

    std::int32_t bit_or() {
        std::int32_t v = bit_xor();
        // A doubled bar is left for logical_or; bit_and leaves a doubled ampersand to logical_and
        // in the same way.
        while (next_is('|') && peek(1) != '|') {
            ++pos_;
            v = wrap(bits(v) | bits(bit_xor()));
        }
        return v;
    }

    std::int32_t bit_xor() {
        std::int32_t v = bit_and();
        while (next_is('^')) {
            ++pos_;
            v = wrap(bits(v) ^ bits(bit_and()));
        }
        return v;
    }

    std::int32_t bit_and() {
        std::int32_t v = equality();
        while (next_is('&') && peek(1) != '&') {
            ++pos_;
            v = wrap(bits(v) & bits(equality()));
        }
        return v;
    }

    // A single "=" compares as "==" does.
    std::int32_t equality() {
        std::int32_t v = relational();
        for (;;) {
            skip();
            if (peek() == '=') {
                pos_ += peek(1) == '=' ? 2 : 1;
                v = v == relational() ? 1 : 0;
            } else if (peek() == '!' && peek(1) == '=') {
                pos_ += 2;
                v = v != relational() ? 1 : 0;
            } else {
                return v;
            }
        }
    }

    // Chained comparisons go from the left on results of 0 or 1: "3 < 2 < 1" becomes 0 < 1 and
    // gives 1.
    std::int32_t relational() {
        std::int32_t v = shift();
        for (;;) {
            skip();
            char c = peek();
            if ((c != '<' && c != '>') || peek(1) == c) return v;
            bool or_equal = peek(1) == '=';
            pos_ += or_equal ? 2 : 1;
            std::int32_t r = shift();
            if (c == '<')
                v = (or_equal ? v <= r : v < r) ? 1 : 0;
            else
                v = (or_equal ? v >= r : v > r) ? 1 : 0;
        }
    }

    std::int32_t shift() {
        std::int32_t v = additive();
        for (;;) {
            skip();
            char c = peek();
            if ((c != '<' && c != '>') || peek(1) != c) return v;
            pos_ += 2;
            // The mask keeps the count within 0 to 31, where the shift is defined: 1 << 33 gives
            // 2, and a count of -1 shifts by 31.
            unsigned count = bits(additive()) & 31u;
            if (c == '<')
                v = wrap(bits(v) << count);
            else
                v = v >> count;  // arithmetic on this compiler (and by rule since C++20)
        }
    }

    std::int32_t additive() {
        std::int32_t v = multiplicative();
        for (;;) {
            skip();
            char c = peek();
            if (c != '+' && c != '-') return v;
            ++pos_;
            std::int32_t r = multiplicative();
            v = c == '+' ? wrap(bits(v) + bits(r)) : wrap(bits(v) - bits(r));
        }
    }

    // Division and remainder by zero give 0; the one overflowing quotient wraps.
    std::int32_t multiplicative() {
        std::int32_t v = unary();
        for (;;) {
            skip();
            char c = peek();
            if (c != '*' && c != '/' && c != '%') return v;
            ++pos_;
            std::int32_t r = unary();
            if (c == '*') {
                v = wrap(bits(v) * bits(r));
            } else if (r == 0) {
                v = 0;
            } else if (r == -1) {
                // Handled apart because -2147483648 / -1 does not fit in 32 bits and is undefined
                // in C++; here it gives -2147483648 again.
                v = c == '/' ? wrap(0u - bits(v)) : 0;
            } else {
                // Truncates toward zero: -7 / 2 is -3 and -7 % 2 is -1.
                v = c == '/' ? v / r : v % r;
            }
        }
    }

    std::int32_t unary() {
        skip();
        char c = peek();
        if (c == '!') {
            ++pos_;
            return unary() == 0 ? 1 : 0;
        }
        if (c == '~') {
            ++pos_;
            return wrap(~bits(unary()));
        }
        if (c == '-') {
            ++pos_;
            return wrap(0u - bits(unary()));
        }
        return primary();
    }

    std::int32_t primary() {
        skip();
        char c = peek();
        if (c == '(') {
            ++pos_;
            std::int32_t v = conditional();
            if (!next_is(')')) throw expression_error{text::bad_factor};
            ++pos_;
            return v;
        }
        if (c >= '0' && c <= '9') return number();
        if (c == '\'') return character_constant();
        // The whole name is consumed, but only its first 32 characters are passed on. If no name
        // character stands here, the name is empty and nothing is consumed; an empty text thus
        // reports an empty name and gives 0.
        std::string name;
        while (pos_ < text_.size() && is_name_char(text_[pos_])) {
            if (name.size() < max_name) name.push_back(text_[pos_]);
            ++pos_;
        }
        undefined_name_(name);
        return 0;
    }

    static bool is_name_char(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }

    static int digit_value(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        // Larger than any base, so it ends the digit loop in number.
        return 99;
    }

    std::int32_t number() {
        unsigned base = 10;
        if (peek() == '0') {
            if (peek(1) == 'x' || peek(1) == 'X') {
                base = 16;
                pos_ += 2;
            } else {
                base = 8;
            }
        }
        std::uint32_t v = 0;
        while (pos_ < text_.size()) {
            int d = digit_value(text_[pos_]);
            // Stops at the first character that is no digit in this base. "08" reads 0 as octal
            // and leaves the 8, which whole then rejects.
            if (d >= static_cast<int>(base)) break;
            v = v * base + static_cast<std::uint32_t>(d);
            ++pos_;
        }
        auto is = [&](char lower) { return peek() == lower || peek() == lower - 'a' + 'A'; };
        // The suffixes u and s, in either case and order, are accepted but do not change the
        // value.
        if (is('u')) {
            ++pos_;
            if (is('s')) ++pos_;
        } else if (is('s')) {
            ++pos_;
            if (is('u')) ++pos_;
        }
        return wrap(v);
    }

    // One to four characters, the first in the lowest eight bits, each a
    // signed 8-bit value.
    std::int32_t character_constant() {
        ++pos_;
        std::uint32_t v = 0;
        int count = 0;
        while (pos_ < text_.size() && text_[pos_] != '\'') {
            std::uint32_t c = static_cast<unsigned char>(text_[pos_++]);
            if (c == '\\' && pos_ < text_.size()) {
                char e = text_[pos_++];
                if (e >= '0' && e <= '7') {
                    c = static_cast<std::uint32_t>(e - '0');
                    // Takes as many octal digits as follow; only the low eight bits are kept
                    // below, so \377 becomes -1.
                    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7')
                        c = c * 8 + static_cast<std::uint32_t>(text_[pos_++] - '0');
                } else {
                    switch (e) {
                    case 'b': c = '\b'; break;
                    case 'f': c = '\f'; break;
                    case 'n': c = '\n'; break;
                    case 'r': c = '\r'; break;
                    case 't': c = '\t'; break;
                    default: c = static_cast<unsigned char>(e); break;
                    }
                }
            }
            // The fifth character fails here, before it could cause a shift by 32, which is
            // undefined.
            if (++count > max_char_constant) throw expression_error{text::bad_character_constant};
            std::int32_t as_signed = static_cast<std::int8_t>(static_cast<std::uint8_t>(c & 0xFF));
            // Added, not combined by bits, so a negative character borrows from the next one. 'AB'
            // is 65 + 66 * 256 = 16961, while '\377A' is -1 + 65 * 256 = 16639.
            v += bits(as_signed) << (8 * (count - 1));
        }
        // Rejects an empty constant and one whose closing quote is missing.
        if (pos_ >= text_.size() || count == 0) throw expression_error{text::bad_character_constant};
        ++pos_;
        return wrap(v);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    // Held by reference, as text_ is a view; both must outlive the evaluator.
    const std::function<void(const std::string&)>& undefined_name_;
};

}  // namespace

// Only expression_error is caught; anything undefined_name throws passes through to the caller.
expression_value evaluate_expression(std::string_view text,
                                     const std::function<void(const std::string&)>& undefined_name) {
    try {
        evaluator e(text, undefined_name);
        return expression_value{true, e.whole(), nullptr};
    } catch (const expression_error& failure) {
        return expression_value{false, 0, failure.message};
    }
}

}  // namespace kasm
