#include "kcore/listing.hpp"

#include <algorithm>

#include "kcore/file_set.hpp"
#include "common/format.hpp"

namespace kcore {
namespace {

std::int32_t not_negative(std::int32_t value) { return value > 0 ? value : 0; }

}  // namespace

listing_writer::listing_writer(assembler_context& ctx, const file_set& files) : ctx_(ctx), out_(ctx.listing) {
    if (!out_) return;
    source_ = line_stream::open(files.source).value_or(line_stream{});
    expanded_ = line_stream::open(files.expanded).value_or(line_stream{});
    attach();
}

listing_writer::listing_writer(assembler_context& ctx, std::string source, std::string expanded)
    : ctx_(ctx), out_(ctx.listing), source_(std::move(source)), expanded_(std::move(expanded)) {
    if (out_) attach();
}

listing_writer::~listing_writer() {
    if (ctx_.lister == this) ctx_.lister = nullptr;
}

void listing_writer::attach() {
    includes_.resize(include_streams);
    ctx_.lister = this;
    header();
}

void listing_writer::put(std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out_);
}

void listing_writer::blanks(std::int32_t count) {
    static constexpr std::string_view row = "                                ";
    for (std::int32_t left = not_negative(count); left > 0;) {
        auto n = std::min<std::size_t>(static_cast<std::size_t>(left), row.size());
        put(row.substr(0, n));
        left -= static_cast<std::int32_t>(n);
    }
}

void listing_writer::header() {
    std::int32_t margin = ctx_.listing_controls.left_margin;
    blanks(margin);
    put(vsx::format_text("%s  Assembler %s\n", "Release 6.0", "Version 2.0 11/7/97"));
    blanks(margin);
    put(vsx::format_text("%-38s %-26s    Page %3hd\n", ctx_.full_path.c_str(), ctx_.time_stamp.c_str(),
                         static_cast<short>(page_)));
    blanks(margin);
    put("addr\tinst\tsource line\n\n");
    lines_on_page_ = 4;
}

void listing_writer::count_line() {
    ++lines_on_page_;
    // A page length below 1 leaves the listing unpaged.
    std::int32_t length = ctx_.listing_controls.page_length;
    if (length > 0 && lines_on_page_ + 1 >= length) new_page();
}

void listing_writer::new_page() {
    put("\n\f");
    lines_on_page_ = 0;
    ++page_;
    header();
}

bool listing_writer::shown() const {
    const source_position& p = ctx_.position;
    std::int16_t macro_level = ctx_.opts.macro_level;
    std::int16_t include_level = ctx_.opts.include_level;
    return (macro_level < 0 || p.macro_depth <= macro_level) &&
           (include_level < 0 || p.include_depth() <= include_level);
}

// The line as the listing shows it: the expanded text inside a macro
// expansion (also one called from an include file, whose own lines must
// stay where they are), else the include file's line at an include depth,
// else the source as written. Every line taken from a file other than the
// expanded one skips that file's copy of the line, so that it stays in
// step for the expansions that follow.
std::string_view listing_writer::current_line() {
    const source_position& p = ctx_.position;
    if (p.macro_depth > 0) return expanded_.next_line();
    if (p.include_depth() > 0) {
        std::string_view line;
        if (p.include_depth() < include_streams) {
            std::optional<line_stream>& stream = includes_[static_cast<std::size_t>(p.include_depth())];
            if (stream) line = stream->next_line();
        }
        expanded_.next_line();
        return line;
    }
    std::string_view line = source_.next_line();
    expanded_.next_line();
    return line;
}

// The line number, the indent and the line's text, wrapped at the page
// width onto continuation lines that repeat the number.
void listing_writer::source_text() {
    const listing_settings& settings = ctx_.listing_controls;
    std::int32_t margin = not_negative(settings.left_margin);
    std::int32_t indent = not_negative(settings.indent);
    std::string number = vsx::format_text(
        "%4d\t", static_cast<int>(static_cast<std::uint32_t>(ctx_.position.main_line()) - 1u));
    put(number);
    blanks(indent);
    std::string_view text = current_line();
    std::int64_t start = std::int64_t{margin} + indent;
    std::int64_t width = settings.page_width;
    // A width that leaves no room for text does not wrap.
    if (width <= start) {
        put(text);
        return;
    }
    std::int64_t column = start;
    while (!text.empty()) {
        std::int64_t room = width - column;
        auto take = static_cast<std::size_t>(std::min<std::int64_t>(room, static_cast<std::int64_t>(text.size())));
        put(text.substr(0, take));
        text.remove_prefix(take);
        column += static_cast<std::int64_t>(take);
        if (column >= width) {
            put("\n\t\t");
            count_line();
            put("\t\t");
            blanks(margin);
            put(number);
            blanks(indent);
            column = start;
        }
    }
}

void listing_writer::source_only_line() {
    blanks(ctx_.listing_controls.left_margin);
    put("\t\t");
    source_text();
    put("\n");
    count_line();
}

void listing_writer::instruction_line(std::int32_t address, std::uint32_t word, bool refers_to_symbol) {
    if (!shown()) return;
    blanks(ctx_.listing_controls.left_margin);
    put(vsx::format_text("%04X\t%06X%s\t", static_cast<unsigned>(address), static_cast<unsigned>(word & 0xFFFFFFu),
                         refers_to_symbol ? "u" : ""));
    if (!line_shown_) {
        source_text();
        line_shown_ = true;
    }
    put("\n");
    count_line();
}

void listing_writer::line_end() {
    if (!line_shown_) {
        if (shown())
            source_only_line();
        else
            expanded_.next_line();
    }
    line_shown_ = false;
}

// The markers that stand for a line of the source are listed as that line,
// unless an instruction before the marker has shown it already.
void listing_writer::macro_start() { line_end(); }

// The end markers skip their own line of the expanded file, unless a word
// before the marker on that line has listed it already.
void listing_writer::macro_end() {
    if (!line_shown_) expanded_.next_line();
    line_shown_ = false;
}

void listing_writer::include_start(std::string_view name) {
    line_end();
    std::int32_t depth = ctx_.position.include_depth() + 1;
    if (depth <= 0 || depth >= include_streams) return;
    std::optional<line_stream>& stream = includes_[static_cast<std::size_t>(depth)];
    stream.reset();
    if (name.size() >= 2) stream = line_stream::open(std::string(name.substr(1, name.size() - 2)));
}

void listing_writer::include_end() {
    std::int32_t depth = ctx_.position.include_depth();
    if (depth > 0 && depth < include_streams) includes_[static_cast<std::size_t>(depth)].reset();
    if (!line_shown_) expanded_.next_line();
    line_shown_ = false;
}

void listing_writer::constant_marker() { line_end(); }

void listing_writer::line_marker() { line_end(); }

void listing_writer::skipped_line() {
    if (shown())
        current_line();
    else
        expanded_.next_line();
}

}  // namespace kcore
