/*
 * Keeps the macro table: definitions are parsed into encoded replacement texts, then stored,
 * looked up and removed by name. define reads the name and parameters, encode turns parameters
 * into marks, install settles redefinitions and enter stores the entry. Names are cut to
 * name_length before they serve as keys. enter also sets a bit in the name filter, which undefine
 * leaves set, so a clear bit proves a name absent and a set one proves nothing. Protected names
 * are refused by install only once they are in the table, so predefine has to run before define.
 */
#include "kasm/symbols.hpp"

#include <array>
#include <string_view>

#include "kasm/report.hpp"
#include "kasm/scanner.hpp"
#include "common/format.hpp"

namespace kasm {
namespace {

// The parameter index sits in the low byte of a mark, so 31 parameters use 0x100 to 0x11E and
// 0x200 to 0x21E, and the two ranges stay apart.
constexpr std::size_t max_params = 31;
constexpr std::size_t max_text_length = 1023;

constexpr std::array<std::string_view, 5> protected_names = {"__LINE__", "__FILE__", "__TIME__", "__DATE__",
                                                             "__STDC__"};

std::string significant(std::string name) {
    if (name.size() > name_length) name.resize(name_length);
    return name;
}

// Whether the expansion copies the text as it is, apart from its names, and
// then the narrowed text. __LINE__ and __FILE__ get their text when used.
void note_simple_text(sym_entry& entry) {
    // Each early return below leaves this false, so the other simple fields count only when it is
    // true.
    entry.simple = false;
    if (entry.name == "__LINE__" || entry.name == "__FILE__") return;
    std::string narrowed;
    narrowed.reserve(entry.text.size() + 1);
    for (char16_t c : entry.text) {
        // Units from 256 up are parameter marks, which need an argument at each use.
        if (c >= 256) return;
        narrowed.push_back(static_cast<char>(c));
    }
    bool has_names = false;
    for (std::size_t i = 0; i < narrowed.size();) {
        const char c = narrowed[i];
        if (c == '{' || (c == '/' && i + 1 < narrowed.size() && narrowed[i + 1] == '*')) return;
        if (c == '"' || c == '\'') {
            i = plain_string_end(narrowed, i);
            if (i == std::string::npos) return;
        } else {
            // Characters are judged one by one, so the "x" of "0x10" sets this too; letters inside
            // quoted strings do not.
            has_names = has_names || is_ident_start(static_cast<unsigned char>(c));
            ++i;
        }
    }
    // The prepared expansion carries one trailing blank, so the text "1" is kept here as "1 "
    // while entry.text stays unchanged.
    narrowed.push_back(' ');
    entry.simple = true;
    entry.simple_has_names = has_names;
    entry.simple_expansion = std::move(narrowed);
}

// Expects a name already cut to its significant length, for the filter bit and the key alike.
// emplace does not overwrite, which is why install erases an old entry first.
void enter(preprocessor_context& ctx, const std::string& name, int param_count, text16 text) {
    sym_entry entry;
    entry.name = name;
    entry.param_count = param_count;
    entry.text = std::move(text);
    ctx.name_filter.set(filter_bit(name));
    note_simple_text(entry);
    ctx.symbols.emplace(name, std::move(entry));
}

void install(preprocessor_context& ctx, const std::string& name, int param_count, text16 text) {
    bkt_map(ctx, name);
    auto found = ctx.symbols.find(name);
    if (found != ctx.symbols.end()) {
        if (is_protected(name)) {
            report(ctx, msg::cannot_redefine, name);
            return;
        }
        // Marks are positional, so "F(x) x" and "F(y) y" encode to the same text and the second
        // passes without a message. The simple fields depend only on name and text, so they stay
        // valid.
        if (found->second.text == text) {
            found->second.param_count = param_count;
            return;
        }
        report(ctx, msg::redefined, name);
        ctx.symbols.erase(found);
    }
    enter(ctx, name, param_count, std::move(text));
}

// The operand of # or ## at pos: its parameter mark, or nothing after the
// error (the identifier that is no parameter is copied).
void encode_operand(preprocessor_context& ctx, const text16& t, std::size_t& pos,
                    const std::vector<std::string>& params, char16_t mark, text16& out) {
    skip_blanks_and_comments(ctx, t, pos);
    std::string name = read_name(t, pos);
    if (name.empty()) {
        report(ctx, msg::stringize_needs_parameter);
        return;
    }
    std::string key = significant(name);
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i] == key) {
            // The caller's mark picks the range: the second parameter becomes 0x201 after # and
            // 0x101 after ##.
            out.push_back(static_cast<char16_t>(mark + i));
            return;
        }
    }
    report(ctx, msg::operator_needs_parameter);
    out += widen(name);
}

// Builds the replacement text from pos to the end of t. Parameters are matched by their cut names,
// but a name that is no parameter is copied whole. A comment becomes one blank, and strings go
// through copy_string, so parameter names inside quotes are not replaced.
text16 encode(preprocessor_context& ctx, const text16& t, std::size_t pos, const std::vector<std::string>& params) {
    text16 out;
    while (pos < t.size()) {
        char16_t c = t[pos];
        if (at_comment(ctx, t, pos)) {
            skip_comment(ctx, t, pos);
            out.push_back(' ');
        } else if (c == '"' || c == '\'') {
            copy_string(ctx, t, pos, out);
        } else if (is_ident_start(c)) {
            std::string name = read_name(t, pos);
            std::string key = significant(name);
            std::size_t i = 0;
            while (i < params.size() && params[i] != key) ++i;
            if (i < params.size())
                out.push_back(static_cast<char16_t>(param_mark + i));
            else
                out += widen(name);
        } else if (c == '#' && pos + 1 < t.size() && t[pos + 1] == '#') {
            // Tested before the single #, which would otherwise take the first half of the
            // operator. Blanks on both sides vanish: with x as the first parameter, "a ## x"
            // becomes "a" followed directly by 0x100.
            pos += 2;
            if (out.empty()) {
                report(ctx, msg::paste_left_operand);
                break;
            }
            while (!out.empty() && is_blank(out.back())) out.pop_back();
            encode_operand(ctx, t, pos, params, param_mark, out);
        } else if (c == '#') {
            ++pos;
            encode_operand(ctx, t, pos, params, stringize_mark, out);
        } else {
            out.push_back(c);
            ++pos;
        }
    }
    // The limit counts encoded units, so a parameter takes one unit however long its name is.
    if (out.size() > max_text_length) out.resize(max_text_length);
    return out;
}

}  // namespace

bool is_protected(const std::string& name) {
    for (std::string_view p : protected_names)
        if (name == p) return true;
    return false;
}

int bucket_of(const std::string& name) {
    if (name.empty()) return -1;
    char c = name[0];
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return 26 + (c - 'a');
    if (c == '_') return 52;
    if (c == '$') return 53;
    return -1;
}

int bkt_map(preprocessor_context& ctx, const std::string& name) {
    int bucket = bucket_of(name);
    if (bucket < 0) report_fatal(ctx, text::invalid_bkt_map);
    return bucket;
}

sym_entry* lookup(preprocessor_context& ctx, const std::string& name) {
    const std::string_view key = std::string_view(name).substr(0, name_length);
    // A clear bit spares the search; a set bit may belong to another name or an undefined one, so
    // the table still decides.
    if (!ctx.name_filter.test(filter_bit(key))) return nullptr;
    auto found = ctx.symbols.find(key);
    return found == ctx.symbols.end() ? nullptr : &found->second;
}

bool is_defined(const preprocessor_context& ctx, std::string_view name) {
    name = name.substr(0, name_length);
    return ctx.name_filter.test(filter_bit(name)) && ctx.symbols.find(name) != ctx.symbols.end();
}

// Skips both the cut and the filter, so a name longer than name_length is not found.
const sym_entry* find_symbol(const preprocessor_context& ctx, std::string_view significant_name) {
    auto found = ctx.symbols.find(significant_name);
    return found == ctx.symbols.end() ? nullptr : &found->second;
}

void define(preprocessor_context& ctx, const text16& t, std::size_t pos) {
    std::string name = significant(read_name(t, pos));
    if (name.empty()) {
        report(ctx, msg::no_symbol);
        return;
    }
    std::vector<std::string> params;
    int param_count = 0;
    // The parenthesis must touch the name: "F(x)" has a parameter, while "F (x)" defines F as the
    // text "(x)".
    if (pos < t.size() && t[pos] == '(') {
        // Every name read counts, a final empty one too: "()" declares one
        // parameter, matched by an empty argument.
        for (;;) {
            if (params.size() == max_params) {
                report(ctx, msg::illegal_argument_list);
                return;
            }
            // Steps over the opening parenthesis the first time and over a comma after that.
            ++pos;
            skip_blanks_and_comments(ctx, t, pos);
            std::string param = significant(read_name(t, pos));
            params.push_back(param);
            if (param.empty()) break;
            while (pos < t.size() && is_blank(t[pos])) ++pos;
            if (pos >= t.size() || t[pos] != ',') break;
        }
        while (pos < t.size() && is_blank(t[pos])) ++pos;
        if (pos >= t.size() || t[pos] != ')') {
            report(ctx, msg::illegal_argument_list);
            return;
        }
        ++pos;
        // A list counts at least one parameter, so zero marks a macro defined without one.
        param_count = static_cast<int>(params.size());
    }
    // Without this skip, a comment before the text would leave a blank at its front.
    skip_blanks_and_comments(ctx, t, pos);
    text16 text = encode(ctx, t, pos, params);
    install(ctx, name, param_count, std::move(text));
}

void undefine(preprocessor_context& ctx, const text16& t, std::size_t pos) {
    std::string name = significant(read_name(t, pos));
    // The bucket is not used; the call matters for an empty name, which gets -1 and goes to
    // report_fatal.
    bkt_map(ctx, name);
    if (is_protected(name)) {
        report(ctx, severity::error, vsx::format_text(text::not_allowed_to_undefine, name.c_str()));
        return;
    }
    ctx.symbols.erase(name);
}

void predefine(preprocessor_context& ctx, const std::tm& when) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month out of range falls back to January, keeping the index inside the table.
    int month = when.tm_mon >= 0 && when.tm_mon < 12 ? when.tm_mon : 0;
    auto add = [&](const char* name, const std::string& text) {
        enter(ctx, name, 0, widen(text));
    };
    // The day is padded with a blank and tm_year counts from 1900: day 5, month 2 and year 124
    // give "Mar  5 2024", quotes included.
    add("__DATE__", vsx::format_text("\"%s %2d %04d\"", months[month], when.tm_mday, when.tm_year + 1900));
    add("__TIME__", vsx::format_text("\"%02d:%02d:%02d\"", when.tm_hour, when.tm_min, when.tm_sec));
    add("__LINE__", "");
    add("__STDC__", "1");
    add("__FILE__", "\"\"");
    for (const char* name : {"TVN", "tvn", "msdos", "MSDOS"}) add(name, "1");
}

}  // namespace kasm
