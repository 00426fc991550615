#include "kasm/directives.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "kasm/expansion.hpp"
#include "kasm/expression.hpp"
#include "kasm/includes.hpp"
#include "kasm/line_reader.hpp"
#include "kasm/report.hpp"
#include "kasm/scanner.hpp"
#include "kasm/symbols.hpp"
#include "common/format.hpp"

namespace kasm {
namespace {

enum class directive {
    define_macro,
    include,
    undef,
    if_expr,
    ifdef,
    ifndef,
    else_group,
    endif,
    error,
    line,
    pragma,
    elif,
    nothing,
};

struct directive_row {
    std::string_view name;
    directive kind;
    bool conditional;  // carried out in excluded sections too
};

constexpr directive_row directive_table[] = {
    {"define", directive::define_macro, false}, {"include", directive::include, false},
    {"undef", directive::undef, false},         {"if", directive::if_expr, true},
    {"ifdef", directive::ifdef, true},          {"ifndef", directive::ifndef, true},
    {"else", directive::else_group, true},      {"endif", directive::endif, true},
    {"error", directive::error, false},         {"line", directive::line, false},
    {"pragma", directive::pragma, false},       {"elif", directive::elif, true},
    {"", directive::nothing, false},
};

const directive_row* find_directive(const std::string& name) {
    for (const directive_row& row : directive_table)
        if (row.name == name) return &row;
    return nullptr;
}

bool condition(preprocessor_context& ctx, const text16& t, std::size_t pos) {
    text16 expanded;
    if (!expand_to_buffer(ctx, t.substr(pos), expanded, true)) return false;
    expression_value result = evaluate_expression(narrow(expanded), [&](const std::string& name) {
        report(ctx, severity::warning, vsx::format_text(text::macro_not_defined, name.c_str()));
    });
    if (!result.ok) {
        report(ctx, severity::error, result.error);
        return false;
    }
    return result.value != 0;
}

bool name_defined(preprocessor_context& ctx, const text16& t, std::size_t pos) {
    std::string name = read_name(t, pos);
    bkt_map(ctx, name);
    return lookup(ctx, name) != nullptr;
}

void open_conditional(preprocessor_context& ctx, directive kind, const text16& t, std::size_t pos) {
    if (ctx.if_stack.size() == max_if_frames) {
        report(ctx, msg::if_depth);
        return;
    }
    ctx.if_stack.push_back(if_frame{ctx.outer, ctx.current});
    ctx.outer = ctx.outer && ctx.current;
    if (!ctx.outer) {
        ctx.current = false;
        return;
    }
    if (kind == directive::if_expr)
        ctx.current = condition(ctx, t, pos);
    else
        ctx.current = name_defined(ctx, t, pos) == (kind == directive::ifdef);
    ctx.if_stack.back().taken = ctx.current;
}

void elif_group(preprocessor_context& ctx, const text16& t, std::size_t pos) {
    if (ctx.if_stack.empty()) {
        report(ctx, msg::elif_without_if);
        return;
    }
    if_frame& top = ctx.if_stack.back();
    if (top.taken) {
        ctx.current = false;
        return;
    }
    ctx.current = condition(ctx, t, pos);
    if (ctx.current) top.taken = true;
}

void else_group(preprocessor_context& ctx) {
    if (ctx.if_stack.empty()) {
        report(ctx, msg::else_without_if);
        return;
    }
    if_frame& top = ctx.if_stack.back();
    if (top.else_seen) {
        report(ctx, msg::endif_expected);
        return;
    }
    top.else_seen = true;
    ctx.current = !top.taken;
    top.taken = true;
}

void endif_group(preprocessor_context& ctx) {
    if (ctx.if_stack.empty()) {
        report(ctx, msg::endif_without_if);
        return;
    }
    ctx.current = ctx.if_stack.back().current;
    ctx.outer = ctx.if_stack.back().outer;
    ctx.if_stack.pop_back();
}

// #line: the marker "#", the digits and the blanks after them, and the quoted
// name as written.
void line_marker(preprocessor_context& ctx, const text16& t, std::size_t pos) {
    text16 operand = t.substr(pos);
    if (operand.empty() || !is_digit(operand[0])) {
        text16 expanded;
        if (!expand_to_buffer(ctx, operand, expanded, false)) return;
        operand = expanded;
        if (operand.empty() || !is_digit(operand[0])) {
            report(ctx, msg::digit_expected);
            return;
        }
    }
    std::size_t at = 0;
    while (at < operand.size() && is_digit(operand[at])) ++at;
    while (at < operand.size() && is_blank(operand[at])) ++at;
    text16 marker = u"#" + operand.substr(0, at);
    if (at < operand.size() && operand[at] == '"') {
        copy_string(ctx, operand, at, marker);
    } else if (at < operand.size()) {
        report(ctx, msg::string_literal_expected);
    }
    ctx.output += narrow(marker);
}

void pragma(preprocessor_context& ctx, const text16& t, std::size_t pos) {
    if (ctx.in_pragma) {
        ctx.in_pragma = false;
        return;
    }
    std::string name = read_name(t, pos);
    if (name == "VSX5630" || name == "vsx5630")
        ctx.in_pragma = true;
    else
        report(ctx, msg::pragma_operand, name);
}

void run_directive(preprocessor_context& ctx, const text16& t, std::size_t pos) {
    skip_blanks_and_comments(ctx, t, pos);
    std::string name;
    while (pos < t.size() && is_ident_char(t[pos])) {
        if (name.size() < name_length) name.push_back(static_cast<char>(t[pos]));
        ++pos;
    }
    skip_blanks_and_comments(ctx, t, pos);
    const directive_row* row = find_directive(name);
    if (!row) {
        report(ctx, msg::illegal_directive, name);
        return;
    }
    if (!row->conditional && !ctx.active()) return;
    switch (row->kind) {
    case directive::define_macro: define(ctx, t, pos); break;
    case directive::include: include_file(ctx, t, pos); break;
    case directive::undef: undefine(ctx, t, pos); break;
    case directive::if_expr:
    case directive::ifdef:
    case directive::ifndef: open_conditional(ctx, row->kind, t, pos); break;
    case directive::elif: elif_group(ctx, t, pos); break;
    case directive::else_group: else_group(ctx); break;
    case directive::endif: endif_group(ctx); break;
    case directive::error: report(ctx, severity::error, narrow(t.substr(pos))); break;
    case directive::line: line_marker(ctx, t, pos); break;
    case directive::pragma: pragma(ctx, t, pos); break;
    case directive::nothing: break;
    }
}

// What write_simple_line found a line to be.
enum class simple_line {
    not_simple,  // only the expansion can write it; nothing was written
    verbatim,    // the preprocessed line is the line itself; nothing was written
    rewritten,   // written, with its comments and macro names replaced
};

// The classes write_simple_line looks a character up in: most characters
// are copied and need no look.
enum : unsigned char { copied = 0, name_start = 1, brace = 2, slash = 3, quote = 4, line_end = 5 };
constexpr std::array<unsigned char, 256> simple_classes = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        if (unit_classes[static_cast<std::size_t>(c)] & ident_start_class) table[static_cast<std::size_t>(c)] = name_start;
    table['{'] = brace;
    table['/'] = slash;
    table['"'] = quote;
    table['\''] = quote;
    table['\n'] = line_end;
    table['\0'] = line_end;
    return table;
}();

// The text an expansion of sym writes at the start of an ordinary line,
// when it is its simple text: a macro without parameters whose text holds
// no name that is defined now. Nothing otherwise.
const std::string* simple_replacement(const preprocessor_context& ctx, const sym_entry& sym) {
    if (sym.param_count != 0 || !sym.simple) return nullptr;
    if (!sym.simple_has_names) return &sym.simple_expansion;
    const std::string_view text = sym.simple_expansion;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\'') {
            i = plain_string_end(text, i);  // found closed when the text was entered
        } else if (is_ident_start(c)) {
            const std::size_t start = i;
            while (i < text.size() && is_ident_char(static_cast<unsigned char>(text[i]))) ++i;
            if (is_defined(ctx, text.substr(start, i - start))) return nullptr;
        } else {
            ++i;
        }
    }
    return &sym.simple_expansion;
}

// Writes the line as the preprocessor would when that is simple to see: a
// line whose first word is "!" as it is; otherwise no comment open at its
// start, no directive and no comment before its first word; a comment that
// ends on the line without nested comment marks becomes one blank, a string
// that ends on the line without backslashes or doubled quotes is copied, a
// defined name becomes the simple text of its macro (when it has one). Most
// source lines are such lines, and the expansion would widen them and copy
// them unit by unit.
//
// A line that comes out as it is, is left to the caller to copy (several
// such lines can go in one piece); before_write() is called before the
// first piece of a rewritten line is written.
//
// The character after the line must be readable and end it: the line end
// that follows it in the file's data, or the NUL after a std::string. The
// scan stops on it instead of testing its position at every character.
template <class before_write_fn>
simple_line write_simple_line(const preprocessor_context& ctx, std::string_view line, std::string& out,
                              before_write_fn before_write) {
    if (ctx.comment.kind != comment_kind::none || !ctx.active()) return simple_line::not_simple;
    const std::size_t size = line.size();
    std::size_t i = 0;
    while (i < size && is_blank(static_cast<unsigned char>(line[i]))) ++i;
    if (i < size && (line[i] == '#' || line[i] == '{' || line.substr(i, 2) == "/*")) return simple_line::not_simple;
    // A comment line is written as it is, comments and names included.
    if (i < size && line[i] == '!') return simple_line::verbatim;
    bool writing = false;
    std::size_t out_start = 0;
    std::size_t unwritten = 0;
    auto give_up = [&] {
        if (writing) out.resize(out_start);
        return simple_line::not_simple;
    };
    auto replace = [&](std::size_t from, std::size_t to, std::string_view with) {
        if (!writing) {
            before_write();
            writing = true;
            out_start = out.size();
        }
        out.append(line.data() + unwritten, from - unwritten);
        out.append(with);
        unwritten = to;
    };
    const char* const text = line.data();
    for (;;) {
        // Most characters are copied: they are passed over in one tight
        // loop, which text[size] ends at the latest.
        unsigned char kind = copied;
        while ((kind = simple_classes[static_cast<unsigned char>(text[i])]) == copied) ++i;
        if (kind == line_end) {
            if (i >= size) break;
            ++i;  // a NUL or a line end inside the line is copied
            continue;
        }
        switch (kind) {
        case name_start: {
            const std::size_t start = i++;
            while (is_ident_char(static_cast<unsigned char>(text[i]))) ++i;
            const std::string_view name(text + start, std::min(i - start, name_length));
            if (!ctx.name_filter.test(filter_bit(name))) break;
            const sym_entry* sym = find_symbol(ctx, name);
            if (!sym) break;
            const std::string* with = simple_replacement(ctx, *sym);
            if (!with) return give_up();
            replace(start, i, *with);
            break;
        }
        case brace: {
            const std::size_t end = line.find('}', i + 1);
            if (end == std::string_view::npos) return give_up();
            const std::string_view inner = line.substr(i + 1, end - i - 1);
            if (inner.find('{') != std::string_view::npos || inner.find("/*") != std::string_view::npos ||
                inner.find("*/") != std::string_view::npos)
                return give_up();
            replace(i, end + 1, " ");
            i = end + 1;
            break;
        }
        case slash: {
            if (i + 1 >= size || text[i + 1] != '*') {
                ++i;
                break;
            }
            const std::size_t end = line.find("*/", i + 2);
            if (end == std::string_view::npos) return give_up();
            if (line.substr(i + 2, end - i - 2).find("/*") != std::string_view::npos) return give_up();
            replace(i, end + 2, " ");
            i = end + 2;
            break;
        }
        default: {  // quote
            i = plain_string_end(line, i);
            if (i == std::string_view::npos) return give_up();
            break;
        }
        }
    }
    if (!writing) return simple_line::verbatim;
    // An expanded line is bounded by the expansion; the line limit keeps a
    // simple one far below it.
    if (out.size() - out_start >= max_output_line) return give_up();
    out.append(line.data() + unwritten, size - unwritten);
    out += '\n';
    return simple_line::rewritten;
}

// The output is handed to the drain when it has grown to this size, checked
// after every line: where a failing write stops the run depends on it.
constexpr std::size_t drain_size = std::size_t{1} << 16;

// Copies the lines of the current file from where it is read as long as
// each is one whole physical line that write_simple_line can write: a line
// the line reader would give as it is (it ends in a line end, is not too
// long, is no form feed alone and does not end in a backslash). Lines that
// come out as they are go in runs of one append each.
void write_simple_lines(preprocessor_context& ctx) {
    file_level& at = ctx.level();
    std::string& out = ctx.output;
    for (;;) {
        fill_line(ctx, at);
        // Valid until the next fill_line, which moves the data.
        const std::string_view data = at.data;
        std::size_t run_start = at.pos;  // the lines from here to at.pos come out as they are
        auto end_run = [&] {
            out.append(data.data() + run_start, at.pos - run_start);
            run_start = at.pos;
        };
        for (;;) {
            const void* found = std::memchr(data.data() + at.pos, '\n', data.size() - at.pos);
            if (found == nullptr) break;
            const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - data.data());
            const std::string_view line = data.substr(at.pos, end - at.pos);
            simple_line kind = simple_line::not_simple;
            if (line.size() < max_line_length && line != "\f" &&
                (line.empty() || line[0] == '\f' || line.back() != '\\'))
                kind = write_simple_line(ctx, line, out, end_run);
            if (kind == simple_line::not_simple) {
                end_run();
                return;
            }
            at.pos = end + 1;
            ++at.line_count;
            if (kind == simple_line::rewritten) run_start = at.pos;
            if (ctx.drain && out.size() + (at.pos - run_start) >= drain_size) {
                end_run();
                ctx.drain(out);
            }
        }
        end_run();
        // The rest is the start of a line: read on, unless the file has ended.
        if (!at.stream) return;
    }
}

}  // namespace

void process_line(preprocessor_context& ctx, const std::string& line) {
    const simple_line simple = write_simple_line(ctx, line, ctx.output, [] {});
    if (simple == simple_line::verbatim) {
        ctx.output += line;
        ctx.output += '\n';
    }
    if (simple != simple_line::not_simple) return;
    text16 t = widen(line);
    bool begins_in_comment = ctx.comment.kind != comment_kind::none;

    std::size_t first = 0;
    while (first < t.size() && is_blank(t[first])) ++first;
    if (ctx.comment.kind == comment_kind::slash_star && first < t.size() && t[first] == '#') {
        ctx.output += '\n';
        return;
    }

    // The leading blanks and comments, as an expansion writes them.
    std::string lead;
    std::size_t pos = 0;
    for (;;) {
        while (pos < t.size() && is_blank(t[pos])) lead.push_back(static_cast<char>(t[pos++]));
        if (pos >= t.size() || !at_comment(ctx, t, pos)) break;
        skip_comment(ctx, t, pos);
        lead.push_back(' ');
    }

    if (pos < t.size() && t[pos] == '!') {
        ctx.output += line;
        ctx.output += '\n';
        return;
    }
    if (pos < t.size() && t[pos] == '#' && !begins_in_comment) {
        // A last line without a line end is a directive all the same.
        if (t.back() == '\n') t.pop_back();
        run_directive(ctx, t, pos + 1);
        ctx.output += '\n';
        return;
    }
    if (ctx.active()) {
        ctx.output += lead;
        expand_line(ctx, std::move(t), pos);
    }
    ctx.output += '\n';
}

void run_preprocessor(preprocessor_context& ctx) {
    // A drained output holds a little more than drain_size at most (but for
    // a long expanded line): its room is taken once rather than grown.
    if (ctx.drain) ctx.output.reserve(drain_size + 2 * max_line_length);
    std::string line;
    for (;;) {
        write_simple_lines(ctx);
        if (!read_logical_line(ctx, line)) break;
        process_line(ctx, line);
        if (ctx.drain && ctx.output.size() >= drain_size) ctx.drain(ctx.output);
    }
    if (!ctx.if_stack.empty()) report(ctx, msg::unterminated_if);
    if (ctx.in_pragma) report(ctx, msg::unmatched_pragma);
}

}  // namespace kasm
