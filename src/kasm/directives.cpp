#include "kasm/directives.hpp"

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

}  // namespace

void process_line(preprocessor_context& ctx, const std::string& line) {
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
    constexpr std::size_t drain_size = std::size_t{1} << 16;
    while (std::optional<std::string> line = read_logical_line(ctx)) {
        process_line(ctx, *line);
        if (ctx.drain && ctx.output.size() >= drain_size) ctx.drain(ctx.output);
    }
    if (!ctx.if_stack.empty()) report(ctx, msg::unterminated_if);
    if (ctx.in_pragma) report(ctx, msg::unmatched_pragma);
}

}  // namespace kasm
