/*
 * Expands macros in a source line or a directive operand by recursive rescanning. expand walks one
 * text and writes to a sink, either the output string or a bounded buffer. A name that lookup
 * finds goes to expand_call, which sets the caller's argument list aside, expands the body with
 * the new one and restores the old. Parameter markers in a body lead to expand_argument, or to
 * paste when they stand side by side. Argument lists, active macros and if_mode live in the
 * context, so both entry points call reset_expansion before and after, also when the line is
 * abandoned.
 */
#include "kasm/expansion.hpp"

#include "kasm/line_reader.hpp"
#include "kasm/report.hpp"
#include "kasm/scanner.hpp"
#include "kasm/symbols.hpp"
#include "common/format.hpp"
#include "common/program_exit.hpp"

namespace kasm {
namespace {

constexpr std::size_t max_active_macros = 50;
constexpr std::size_t max_saved_args = 50;
constexpr int expansion_pool_size = 20;
constexpr std::size_t max_argument_length = 99;
// Guards no classic table: it keeps pathological definitions from
// exhausting the stack. A line nests at most this deep.
constexpr int max_expansion_depth = 400;

// Where an expansion writes: the preprocessed file, or a bounded buffer.
struct sink {
    std::string* file = nullptr;
    // Size of the output text when the line began, so that the length limit counts this line
    // alone.
    std::size_t file_start = 0;
    text16* buffer = nullptr;
    std::size_t capacity = 0;
    preprocessor_context* ctx = nullptr;

    void put(char16_t c) {
        if (file) {
            if (file->size() - file_start >= max_output_line) abandon(*ctx, msg::expansion_length);
            file->push_back(static_cast<char>(c & 0xFF));
            return;
        }
        if (buffer->size() >= capacity) abandon(*ctx, msg::expansion_length);
        buffer->push_back(c);
    }
    void put(std::u16string_view s) {
        // Takes only a span that stays below the limit. Otherwise characters go one at a time, so
        // that whatever fits is kept: with 1048570 written, a span of 10 stores 6 and then
        // abandons the line.
        if (file && file->size() - file_start + s.size() < max_output_line) {
            for (char16_t c : s) file->push_back(static_cast<char>(c & 0xFF));
            return;
        }
        for (char16_t c : s) put(c);
    }
};

// A text under expansion. Only the source line itself continues into the
// next source line when an argument list is still open at its end.
struct source_text {
    text16 text;
    std::size_t pos = 0;
    bool continues = false;
};

// One scratch buffer of expansion_pool, taken and given back in LIFO order.
class scratch_buffer {
public:
    explicit scratch_buffer(preprocessor_context& ctx) : ctx_(ctx) {
        // The check comes before the increment, so a refused buffer leaves the count balanced. A
        // paste holds two slots while it expands a piece, so ten pastes nested through their
        // pieces use all 20. Unwinding gives slots back through the destructor; reset_expansion
        // does not touch the count.
        if (ctx_.pool_in_use == expansion_pool_size) report_and_exit(ctx_, msg::expansion_limit, 1);
        ++ctx_.pool_in_use;
    }
    ~scratch_buffer() { --ctx_.pool_in_use; }
    scratch_buffer(const scratch_buffer&) = delete;
    scratch_buffer& operator=(const scratch_buffer&) = delete;
    text16 text;

private:
    preprocessor_context& ctx_;
};

class expander {
public:
    explicit expander(preprocessor_context& ctx) : ctx_(ctx) {}

    void expand(source_text& src, bool stringize, sink& out, int depth);

private:
    void expand_defined(source_text& src, sink& out);
    void expand_call(sym_entry& sym, source_text& src, bool stringize, sink& out, int depth);
    std::vector<text16> collect_arguments(int count, source_text& src, const std::vector<text16>& enclosing);
    void expand_argument(const text16& arg, bool stringize, sink& out, int depth);
    void paste(source_text& src, bool stringize, sink& out, int depth);
    void end_of_expansion();

    preprocessor_context& ctx_;
};

// Called at the end of every expand, for an argument or pasted text as well as for a body, and
// releases whichever macro is innermost at that moment. The list is empty after a line without
// macros.
void expander::end_of_expansion() {
    if (ctx_.active_macros.empty()) return;
    ctx_.active_macros.back()->in_expansion = false;
    ctx_.active_macros.pop_back();
}

void expander::expand(source_text& src, bool stringize, sink& out, int depth) {
    if (depth > max_expansion_depth) abandon(ctx_, msg::call_nesting);
    // t refers to src.text itself, not to a copy. When collect_arguments replaces the text with
    // the next source line, this loop carries on in that line from the new src.pos.
    const text16& t = src.text;
    while (src.pos < src.text.size()) {
        char16_t c = t[src.pos];
        if (at_comment(ctx_, t, src.pos)) {
            skip_comment(ctx_, t, src.pos);
            out.put(' ');
        } else if (c == '"' || c == '\'') {
            text16 quoted;
            copy_string(ctx_, t, src.pos, quoted);
            out.put(quoted);
        } else if (is_ident_start(c)) {
            std::size_t start = src.pos;
            std::string name = read_name(t, src.pos);
            // Must come before the lookup: the operand of "defined" is tested as a name and must
            // not be expanded.
            if (ctx_.if_mode && name == "defined") {
                expand_defined(src, out);
                continue;
            }
            sym_entry* sym = lookup(ctx_, name);
            // A macro without parameters that meets its own name writes the name as it is, which
            // ends "#define A A" after one round. Macros with parameters are not stopped here; the
            // nesting limits bound them.
            if (!sym || (sym->param_count == 0 && sym->in_expansion)) {
                out.put(std::u16string_view(t).substr(start, src.pos - start));
                continue;
            }
            expand_call(*sym, src, stringize, out, depth);
        } else if (is_param(c)) {
            if (src.pos + 1 < t.size() && is_param(t[src.pos + 1])) {
                paste(src, stringize, out, depth);
                continue;
            }
            ++src.pos;
            unsigned i = param_index(c);
            text16 arg = i < ctx_.current_args.size() ? ctx_.current_args[i] : text16();
            // The argument is expanded between the quotes too. With x defined as 1, a stringized x
            // gives "1 ", the blank being the one expand_call adds after each body.
            if (is_stringized(c)) {
                out.put('"');
                expand_argument(arg, true, out, depth);
                out.put('"');
            } else {
                expand_argument(arg, stringize, out, depth);
            }
        } else {
            if (stringize && (c == '"' || c == '\\')) out.put('"');
            out.put(c);
            ++src.pos;
        }
    }
    end_of_expansion();
}

void expander::expand_argument(const text16& arg, bool stringize, sink& out, int depth) {
    source_text src{arg, 0, false};
    expand(src, stringize, out, depth + 1);
}

void expander::expand_defined(source_text& src, sink& out) {
    const text16& t = src.text;
    skip_blanks_and_comments(ctx_, t, src.pos);
    bool paren = src.pos < t.size() && t[src.pos] == '(';
    if (paren) ++src.pos;
    while (src.pos < t.size() && is_blank(t[src.pos])) ++src.pos;
    std::string name = read_name(t, src.pos);
    bkt_map(ctx_, name);
    out.put(lookup(ctx_, name) ? '1' : '0');
    if (!paren) return;
    while (src.pos < t.size() && is_blank(t[src.pos])) ++src.pos;
    if (src.pos < t.size() && t[src.pos] == ')')
        ++src.pos;
    else
        report(ctx_, msg::expected_paren);
}

void expander::expand_call(sym_entry& sym, source_text& src, bool stringize, sink& out, int depth) {
    if (sym.name == "__LINE__")
        sym.text = widen(vsx::format_text("%-*d", 16, ctx_.level().line_count));
    else if (sym.name == "__FILE__")
        sym.text = widen("\"" + ctx_.level().name + "\"");

    if (!sym.in_expansion) {
        if (ctx_.active_macros.size() == max_active_macros) abandon(ctx_, msg::def_nest);
        ctx_.active_macros.push_back(&sym);
        sym.in_expansion = true;
    }
    // Counts the arguments of all suspended calls, not the calls. With ten arguments per call, the
    // sixth nested call brings the count to 50 and the seventh abandons the line.
    if (ctx_.saved_count + ctx_.current_args.size() > max_saved_args) abandon(ctx_, msg::call_nesting);
    ctx_.saved_count += ctx_.current_args.size();
    ctx_.saved_args.push_back(std::move(ctx_.current_args));
    ctx_.current_args.clear();

    // Without parameters the list stays empty, so a body never sees the arguments of its caller.
    if (sym.param_count > 0) ctx_.current_args = collect_arguments(sym.param_count, src, ctx_.saved_args.back());

    // The body is a text of its own that does not continue. A macro with parameters named at its
    // end cannot take its argument list from the text after the call.
    source_text body{sym.text, 0, false};
    expand(body, stringize, out, depth + 1);

    ctx_.current_args = std::move(ctx_.saved_args.back());
    ctx_.saved_args.pop_back();
    // Subtracts the size of the list just restored, so it has to follow the move back.
    ctx_.saved_count -= ctx_.current_args.size();
    // Keeps the body apart from what follows: with A defined as -, "A-1" gives "- -1" and not
    // "--1".
    out.put(' ');
}

std::vector<text16> expander::collect_arguments(int count, source_text& src, const std::vector<text16>& enclosing) {
    skip_blanks_and_comments(ctx_, src.text, src.pos);
    if (src.pos >= src.text.size() || src.text[src.pos] != '(') abandon(ctx_, msg::arguments_missing);

    std::vector<text16> args;
    // Each round starts on the "(" or "," before an argument and stops on the delimiter after it.
    // For two parameters, "(a, (b,c))" gives "a" and "(b,c)". "()" gives one empty argument, which
    // suits one parameter and fails the count check for two.
    while (static_cast<int>(args.size()) < count && src.text[src.pos] != ')') {
        ++src.pos;
        text16 arg;
        int nesting = 0;
        for (;;) {
            if (src.pos >= src.text.size()) {
                if (!src.continues) abandon(ctx_, msg::unterminated_arguments);
                std::optional<std::string> next = read_logical_line(ctx_);
                if (!next) abandon(ctx_, msg::unterminated_arguments);
                src.text = widen(*next);
                src.pos = 0;
                while (src.pos < src.text.size() && is_blank(src.text[src.pos])) ++src.pos;
                continue;
            }
            const text16& t = src.text;
            char16_t c = t[src.pos];
            if (at_comment(ctx_, t, src.pos)) {
                skip_comment(ctx_, t, src.pos);
                arg.push_back(' ');
            } else if (c == '"' || c == '\'') {
                copy_string(ctx_, t, src.pos, arg);
            } else if (nesting == 0 && (c == ',' || c == ')')) {
                break;
            } else if (is_param(c)) {
                // Markers are replaced now by the enclosing call's text, still unexpanded, because
                // current_args will hold the new list when this argument is expanded.
                unsigned i = param_index(c);
                if (i < enclosing.size()) arg += enclosing[i];
                ++src.pos;
            } else {
                if (c == '(') ++nesting;
                if (c == ')') --nesting;
                arg.push_back(c);
                ++src.pos;
            }
        }
        // Measured before trimming, so 98 characters with 3 blanks around them are too long. The
        // argument becomes empty, but the line goes on.
        if (arg.size() > max_argument_length) {
            report(ctx_, msg::argument_too_long);
            arg.clear();
        }
        std::size_t first = 0;
        while (first < arg.size() && is_blank(arg[first])) ++first;
        std::size_t last = arg.size();
        while (last > first && is_blank(arg[last - 1])) --last;
        args.push_back(arg.substr(first, last - first));
    }
    if (src.pos >= src.text.size() || src.text[src.pos] != ')' || static_cast<int>(args.size()) != count)
        abandon(ctx_, msg::argument_count);
    ++src.pos;
    return args;
}

// Joins a run of adjacent markers in a buffer and scans the result again, so that "ab" and "cd"
// form the name abcd, which is then looked up. Each piece is expanded first; if ab is itself a
// macro for 1, the joined text is "1 cd".
void expander::paste(source_text& src, bool stringize, sink& out, int depth) {
    scratch_buffer pasted(ctx_);
    const text16& t = src.text;
    while (src.pos < t.size() && is_param(t[src.pos])) {
        char16_t c = t[src.pos++];
        unsigned i = param_index(c);
        text16 arg = i < ctx_.current_args.size() ? ctx_.current_args[i] : text16();
        text16 piece;
        {
            scratch_buffer scratch(ctx_);
            sink into{nullptr, 0, &scratch.text, scratch_capacity, &ctx_};
            if (is_stringized(c)) {
                into.put('"');
                expand_argument(arg, true, into, depth);
                into.put('"');
            } else {
                expand_argument(arg, stringize, into, depth);
            }
            piece = std::move(scratch.text);
        }
        pasted.text += piece;
        // The joined text is cut, not abandoned: pieces of 200 and 150 characters leave 299. A
        // single piece beyond the capacity abandons the line in its sink.
        if (pasted.text.size() > scratch_capacity) pasted.text.resize(scratch_capacity);
    }
    source_text joined{pasted.text, 0, false};
    expand(joined, stringize, out, depth + 1);
}

// Gives up the line: every macro leaves expansion, every argument text goes.
void reset_expansion(preprocessor_context& ctx) {
    // The flags must be cleared while the list still names the macros; one left set would keep a
    // macro without parameters unexpanded on later lines.
    for (sym_entry* sym : ctx.active_macros) sym->in_expansion = false;
    ctx.active_macros.clear();
    ctx.current_args.clear();
    ctx.saved_args.clear();
    ctx.saved_count = 0;
    ctx.if_mode = false;
}

}  // namespace

void expand_line(preprocessor_context& ctx, text16 line, std::size_t start) {
    reset_expansion(ctx);
    sink out{&ctx.output, ctx.output.size(), nullptr, 0, &ctx};
    source_text src{std::move(line), start, true};
    try {
        expander(ctx).expand(src, false, out, 0);
    } catch (const abandon_line&) {
    }
    reset_expansion(ctx);
}

bool expand_to_buffer(preprocessor_context& ctx, const text16& operand, text16& result, bool if_mode) {
    reset_expansion(ctx);
    // Set after the reset, which clears it.
    ctx.if_mode = if_mode;
    bool done = true;
    try {
        std::optional<scratch_buffer> scratch;
        // Only the slot matters here, since the text goes to result. An operand outside #if
        // therefore leaves 19 slots for pastes. result is not cleared first, and what it already
        // holds counts toward the capacity.
        if (!if_mode) scratch.emplace(ctx);
        sink out{nullptr, 0, &result, scratch_capacity, &ctx};
        source_text src{operand, 0, false};
        expander(ctx).expand(src, false, out, 0);
    } catch (const abandon_line&) {
        done = false;
    }
    reset_expansion(ctx);
    return done;
}

}  // namespace kasm
