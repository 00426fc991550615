#include "kcore/listing.hpp"

#include <algorithm>

#include "kcore/file_set.hpp"
#include "common/format.hpp"

namespace kcore {
namespace {

std::int32_t not_negative(std::int32_t value) { return value > 0 ? value : 0; }

}  // namespace

void append_decimal(std::string& out, std::int32_t value, std::size_t width) {
    const bool negative = value < 0;
    std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    std::size_t length = negative ? 2 : 1;
    for (std::uint32_t rest = magnitude / 10; rest != 0; rest /= 10) ++length;
    const std::size_t at = out.size();
    out.resize(at + std::max(length, width), ' ');
    std::size_t i = out.size();
    do {
        out[--i] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) out[--i] = '-';
}

void append_hex_digits(std::string& out, std::uint32_t value, std::size_t width) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    std::size_t length = 1;
    for (std::uint32_t rest = value >> 4; rest != 0; rest >>= 4) ++length;
    const std::size_t at = out.size();
    out.resize(at + std::max(length, width));
    // The leading zeros come from the value running out.
    for (std::size_t i = out.size(); i-- > at; value >>= 4) out[i] = hex_digits[value & 0xFu];
}

class listing_writer::flush_at_return {
public:
    explicit flush_at_return(listing_writer& writer) : writer_(writer) {}
    flush_at_return(const flush_at_return&) = delete;
    flush_at_return& operator=(const flush_at_return&) = delete;
    ~flush_at_return() { writer_.flush(); }

private:
    listing_writer& writer_;
};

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
    const flush_at_return flush(*this);
    includes_.resize(include_streams);
    ctx_.lister = this;
    header();
}

void listing_writer::flush() {
    if (!pending_.empty()) std::fwrite(pending_.data(), 1, pending_.size(), out_);
    pending_.clear();
}

void listing_writer::blanks(std::int32_t count) {
    pending_.append(static_cast<std::size_t>(not_negative(count)), ' ');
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
    const flush_at_return flush(*this);
    ++lines_on_page_;
    // A page length below 1 leaves the listing unpaged.
    std::int32_t length = ctx_.listing_controls.page_length;
    if (length > 0 && lines_on_page_ + 1 >= length) new_page();
}

void listing_writer::new_page() {
    const flush_at_return flush(*this);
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
    number_.clear();
    append_decimal(number_, static_cast<std::int32_t>(static_cast<std::uint32_t>(ctx_.position.main_line()) - 1u), 4);
    number_ += '\t';
    put(number_);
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
            put(number_);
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
    const flush_at_return flush(*this);
    blanks(ctx_.listing_controls.left_margin);
    // "%04X\t%06X%s\t"
    append_hex_digits(pending_, static_cast<std::uint32_t>(address), 4);
    put("\t");
    append_hex_digits(pending_, word & 0xFFFFFFu, 6);
    put(refers_to_symbol ? "u\t" : "\t");
    if (!line_shown_) {
        source_text();
        line_shown_ = true;
    }
    put("\n");
    count_line();
}

void listing_writer::line_end() {
    const flush_at_return flush(*this);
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
    const flush_at_return flush(*this);
    if (!line_shown_) expanded_.next_line();
    line_shown_ = false;
}

void listing_writer::include_start(std::string_view name) {
    const flush_at_return flush(*this);
    line_end();
    std::int32_t depth = ctx_.position.include_depth() + 1;
    if (depth <= 0 || depth >= include_streams) return;
    std::optional<line_stream>& stream = includes_[static_cast<std::size_t>(depth)];
    stream.reset();
    if (name.size() >= 2) stream = line_stream::open(std::string(name.substr(1, name.size() - 2)));
}

void listing_writer::include_end() {
    const flush_at_return flush(*this);
    std::int32_t depth = ctx_.position.include_depth();
    if (depth > 0 && depth < include_streams) includes_[static_cast<std::size_t>(depth)].reset();
    if (!line_shown_) expanded_.next_line();
    line_shown_ = false;
}

void listing_writer::constant_marker() { line_end(); }

void listing_writer::line_marker() { line_end(); }

void listing_writer::skipped_line() {
    const flush_at_return flush(*this);
    if (shown())
        current_line();
    else
        expanded_.next_line();
}

}  // namespace kcore
