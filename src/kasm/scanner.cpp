/*
 * Moves a caller's position over a 16-bit text, past comments, blanks, quoted strings and names.
 * The comment state in the context is shared between calls: skip_comment leaves it open when the
 * text ends first, and at_comment then answers true at any position of the next text. Callers ask
 * at_comment before skip_comment, as skip_blanks_and_comments does, because skip_comment takes an
 * opener for granted.
 */
#include "kasm/scanner.hpp"

#include "kasm/report.hpp"

namespace kasm {
namespace {

bool at_pair(const text16& t, std::size_t pos, char16_t first, char16_t second) {
    return pos + 1 < t.size() && t[pos] == first && t[pos + 1] == second;
}

}  // namespace

bool at_comment(const preprocessor_context& ctx, const text16& t, std::size_t pos) {
    if (ctx.comment.kind != comment_kind::none) return true;
    return pos < t.size() && (t[pos] == '{' || at_pair(t, pos, '/', '*'));
}

void skip_comment(preprocessor_context& ctx, const text16& t, std::size_t& pos) {
    comment_state& state = ctx.comment;
    if (state.kind == comment_kind::none) {
        if (t[pos] == '{') {
            state.kind = comment_kind::brace;
            state.slash_in_brace = false;
            ++pos;
        } else {
            state.kind = comment_kind::slash_star;
            pos += 2;
        }
    }
    while (pos < t.size()) {
        if (state.kind == comment_kind::slash_star) {
            if (at_pair(t, pos, '*', '/')) {
                pos += 2;
                state.kind = comment_kind::none;
                return;
            }
            if (at_pair(t, pos, '/', '*')) {
                report(ctx, msg::nested_slash_comments);
                pos += 2;
                continue;
            }
            ++pos;
            continue;
        }
        // Inside a brace comment only "}" ends it.
        if (t[pos] == '}') {
            ++pos;
            state = comment_state{};
            return;
        }
        if (at_pair(t, pos, '/', '*')) {
            state.slash_in_brace = true;
            pos += 2;
            continue;
        }
        if (at_pair(t, pos, '*', '/')) {
            state.slash_in_brace = false;
            pos += 2;
            continue;
        }
        if (t[pos] == '{') {
            if (state.slash_in_brace) report_and_exit(ctx, msg::double_comments, 1);
            report(ctx, msg::nested_brace_comments);
        }
        ++pos;
    }
}

void skip_blanks_and_comments(preprocessor_context& ctx, const text16& t, std::size_t& pos) {
    for (;;) {
        while (pos < t.size() && is_blank(t[pos])) ++pos;
        if (pos >= t.size() || !at_comment(ctx, t, pos)) return;
        skip_comment(ctx, t, pos);
    }
}

void copy_string(preprocessor_context& ctx, const text16& t, std::size_t& pos, text16& out) {
    char16_t quote = t[pos++];
    out.push_back(quote);
    while (pos < t.size()) {
        char16_t c = t[pos];
        if (c == '\\') {
            out.push_back(c);
            // The protected character is copied untested, so an escaped quote does not end the
            // string.
            if (++pos < t.size()) out.push_back(t[pos++]);
            continue;
        }
        // Tested before the closing quote, so "ab""cd" is copied as "abcd". The opening quote is
        // already behind pos, so a lone "" still ends as an empty string.
        if (c == '"' && pos + 1 < t.size() && t[pos + 1] == '"') {
            pos += 2;
            continue;
        }
        out.push_back(c);
        ++pos;
        if (c == quote) return;
    }
    report(ctx, msg::unterminated_string);
}

std::string read_name(const text16& t, std::size_t& pos) {
    std::string name;
    if (pos >= t.size() || !is_ident_start(t[pos])) return name;
    while (pos < t.size() && is_ident_char(t[pos])) name.push_back(static_cast<char>(t[pos++]));
    return name;
}

}  // namespace kasm
