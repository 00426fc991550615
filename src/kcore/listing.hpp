#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kcore/assembler_context.hpp"
#include "kcore/file_set.hpp"

namespace kcore {

// One text file read line by line. A file that cannot be read, or that has
// run out, gives empty lines.
class line_stream {
public:
    line_stream() = default;
    explicit line_stream(std::string text) : text_(std::move(text)) {}
    explicit line_stream(source_text text) : text_(std::move(text)) {}

    // Nothing when the file cannot be read.
    static std::optional<line_stream> open(const std::string& name);

    // The next line without its line end; empty once the text has run out.
    std::string_view next_line();

private:
    source_text text_;
    std::size_t pos_ = 0;
};

// printf's "%4d" and "%04X": the value right-aligned in at least width
// columns, padded with blanks and with zeros.
void append_decimal(std::string& out, std::int32_t value, std::size_t width);
void append_hex_digits(std::string& out, std::uint32_t value, std::size_t width);

// The paged listing. The scanner, the emitter, the error report and the
// listing directives call it as they go; it copies each line from the
// source as written, the expanded file or the include file the line came
// from, keeping all of them in step with the scanner.
class listing_writer {
public:
    // With a listing file open in ctx: reads the source and the expanded
    // file, attaches itself to ctx and writes the first page header.
    listing_writer(assembler_context& ctx, const file_set& files);
    // For tests: the two sources given as text.
    listing_writer(assembler_context& ctx, std::string source, std::string expanded);
    listing_writer(const listing_writer&) = delete;
    listing_writer& operator=(const listing_writer&) = delete;
    ~listing_writer();

    // One more line on the page; a full page starts the next.
    void count_line();
    void new_page();

    // An emitted word at address, with "u" when it refers to a symbol.
    void instruction_line(std::int32_t address, std::uint32_t word, bool refers_to_symbol);

    // The scanner's calls, each made before the scanner changes its
    // counters and depths for the line or marker.
    void line_end();
    void macro_start();
    void macro_end();
    // name: the marker's text after the number, delimiters included.
    void include_start(std::string_view name);
    void include_end();
    void constant_marker();
    void line_marker();
    void skipped_line();  // a debugger line of the C tools

private:
    static constexpr int include_streams = 10;  // include depths 1 to 9 have a stream

    // What a call formats is collected here and goes to the stream in one
    // piece before the call returns, so that an error report written to the
    // same stream between two calls stays in its place.
    class flush_at_return;

    assembler_context& ctx_;
    std::FILE* out_;
    std::string pending_;
    std::string number_;  // the current line's number as listed
    line_stream source_;
    line_stream expanded_;
    std::vector<std::optional<line_stream>> includes_;
    std::int64_t lines_on_page_ = 0;
    std::int64_t page_ = 1;
    bool line_shown_ = false;

    void attach();
    void header();
    void put(std::string_view text) { pending_ += text; }
    void blanks(std::int32_t count);
    void flush();
    bool shown() const;
    std::string_view current_line();
    void source_text();
    void source_only_line();
};

}  // namespace kcore
