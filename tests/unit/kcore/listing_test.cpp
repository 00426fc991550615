#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kcore/listing.hpp"
#include "kcore/module_parser.hpp"

namespace {

using namespace kcore;

// Assembles expanded in-process with a listing whose sources are source
// and expanded; gives the listing text.
std::string listing_of(const std::string& source, const std::string& expanded,
                       const std::function<void(assembler_context&)>& setup = {},
                       std::int32_t* emitted = nullptr) {
    assembler_context ctx;
    ctx.position.file_name = "a.dsp";
    ctx.full_path = "/w/a.dsp";
    ctx.time_stamp = "Thu Jan  1 00:00:00 1970";
    std::FILE* messages = std::tmpfile();
    std::FILE* file = std::tmpfile();
    ctx.out = messages;
    ctx.listing = file;
    if (setup) setup(ctx);
    {
        listing_writer listing(ctx, source, expanded);
        scanner sc(ctx, expanded);
        module_parser parser(ctx, sc);
        parser.parse_module();
    }
    if (emitted) *emitted = ctx.location;
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    std::fclose(messages);
    return text;
}

const std::string header =
    "Release 6.0  Assembler Version 2.0 11/7/97\n"
    "/w/a.dsp                               Thu Jan  1 00:00:00 1970      Page   1\n"
    "addr\tinst\tsource line\n\n";

std::size_t count_of(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(listing, header_pads_the_path_and_the_stamp) {
    std::string module = ".MODULE a;\n.ENDMOD;\n";
    EXPECT_EQ(listing_of(module, module), header + "\t\t   1\t.MODULE a;\n\t\t   2\t.ENDMOD;\n");
}

// Header of 4 lines, then 20 counted lines.
TEST(listing, page_lengths_including_ones_that_make_no_sense) {
    struct row {
        std::int32_t length;
        std::size_t form_feeds;
    } rows[] = {{66, 0}, {10, 4}, {7, 10}, {6, 20}, {3, 20}, {1, 20}, {0, 0}, {-5, 0}};
    std::string module = ".MODULE a;\n";
    for (int i = 0; i < 18; ++i) module += "NOP;\n";
    module += ".ENDMOD;\n";
    for (const row& r : rows) {
        std::string text =
            listing_of(module, module, [&](assembler_context& ctx) { ctx.listing_controls.page_length = r.length; });
        EXPECT_EQ(count_of(text, "\n\f"), r.form_feeds) << r.length;
        EXPECT_EQ(count_of(text, "NOP;\n"), 18u) << r.length;
    }
}

// Two lines to a page: eight source lines and six error reports.
TEST(listing, error_reports_count_as_lines) {
    std::string module = ".MODULE a;\n";
    for (int i = 0; i < 6; ++i) module += "x;\n";
    module += ".ENDMOD;\n";
    std::string text = listing_of(module, module, [](assembler_context& ctx) { ctx.listing_controls.page_length = 7; });
    EXPECT_EQ(count_of(text, "kcore: a.dsp,  line 3:  expecting ':' at symbol ';'\n\n\f"), 1u);
    EXPECT_EQ(count_of(text, "\n\f"), 7u);
}

TEST(listing, pages_are_numbered_on_every_header) {
    std::string module = ".MODULE a;\n.NEWPAGE;\n.NEWPAGE;\n.ENDMOD;\n";
    std::string text = listing_of(module, module);
    EXPECT_NE(text.find("      Page   3\n"), std::string::npos);
    EXPECT_EQ(count_of(text, "\n\n\fRelease 6.0"), 2u);
}

TEST(listing, wrapping_and_widths_without_room) {
    std::string module = ".MODULE abcdefgh;\n.ENDMOD;\n";
    auto first_line = [&](std::int32_t width, std::int32_t margin, std::int32_t indent) {
        std::string text = listing_of(module, module, [&](assembler_context& ctx) {
            ctx.listing_controls.page_width = width;
            ctx.listing_controls.left_margin = margin;
            ctx.listing_controls.indent = indent;
        });
        std::size_t from = text.find("source line\n\n") + 13;
        return text.substr(from, text.find("   2\t") - from);
    };
    EXPECT_EQ(first_line(8, 0, 0), "\t\t   1\t.MODULE \n\t\t\t\t   1\tabcdefgh\n\t\t\t\t   1\t;\n\t\t");
    EXPECT_EQ(first_line(8, 2, 1),
              "  \t\t   1\t .MODU\n\t\t\t\t     1\t LE ab\n\t\t\t\t     1\t cdefg\n\t\t\t\t     1\t h;\n  \t\t");
    for (std::int32_t width : {0, -3, 3})
        EXPECT_EQ(first_line(width, 2, 1), "  \t\t   1\t .MODULE abcdefgh;\n  \t\t") << width;
    EXPECT_EQ(first_line(132, -4, -9), "\t\t   1\t.MODULE abcdefgh;\n\t\t");
}

// A source that runs out before the scanner does: the number, no text.
TEST(listing, source_that_runs_out_shows_numbers_only) {
    std::string text = listing_of(".MODULE a;\n", ".MODULE a;\nNOP;\n\n.ENDMOD;\n");
    EXPECT_EQ(text, header + "\t\t   1\t.MODULE a;\n0000\t000000\t   2\t\n\t\t   3\t\n\t\t   4\t\n");
}

// A line marker is listed as the line it replaced; a debugger line is not
// listed; the lines after both are still the right ones.
TEST(listing, line_markers_and_debugger_lines_keep_the_source_in_step) {
    std::string source = ".MODULE a;\n#line 20 \"b.dsp\"\n\t.ln 3\nNOP;\n.ENDMOD;\n";
    std::string expanded = ".MODULE A;\n#20 \"b.dsp\"\n\t.ln 3\nNOP;\n.ENDMOD;\n";
    EXPECT_EQ(listing_of(source, expanded), header +
                                                "\t\t   1\t.MODULE a;\n"
                                                "\t\t   2\t#line 20 \"b.dsp\"\n"
                                                "0000\t000000\t  20\tNOP;\n"
                                                "\t\t  21\t.ENDMOD;\n");
}

// An end marker behind a word on the same line: the word listed the line,
// so the marker takes no further line, and the expansion after it still
// shows its own text.
TEST(listing, end_markers_behind_a_word_keep_the_expanded_file_in_step) {
    std::string source = ".MODULE a;\n.INCLUDE <nothere.h>;\nM;\nNOP;\nM;\n.ENDMOD;\n";
    std::string expanded = ".MODULE A;\n#include 1 \"nothere.h\"\nNOP;#endinclude 1 \"nothere.h\"\n#macro 1 \"M\"\n"
                           "NOP; #endmacro 1\nNOP;\n#macro 1 \"M\"\nNOP ;\n#endmacro 1\n.ENDMOD;\n";
    std::string text = listing_of(source, expanded, [](assembler_context& ctx) {
        ctx.opts.include_level = -1;
        ctx.opts.macro_level = 1;
    });
    EXPECT_EQ(text, header +
                        "\t\t   1\t.MODULE a;\n"
                        "\t\t   2\t.INCLUDE <nothere.h>;\n"
                        "0000\t000000\t   2\t\n"
                        "\t\t   3\tM;\n"
                        "0001\t000000\t   3\tNOP; #endmacro 1\n"
                        "0002\t000000\t   4\tNOP;\n"
                        "\t\t   5\tM;\n"
                        "0003\t000000\t   5\tNOP ;\n"
                        "\t\t   6\t.ENDMOD;\n");
}

// Include files beyond the ninth depth have no stream, names too short for
// their delimiters open nothing, markers close more than they opened.
TEST(listing, include_markers_out_of_range_list_without_text) {
    std::string expanded = ".MODULE a;\n#include 1 x\n#include 2 \"\"\n";
    for (int depth = 3; depth <= 12; ++depth) expanded += "#include " + std::to_string(depth) + " \"nothere.h\"\n";
    expanded += "NOP;\n";
    for (int depth = 0; depth < 15; ++depth) expanded += "#endinclude 1 \"nothere.h\"\n";
    expanded += ".ENDMOD;\n";
    std::string text =
        listing_of(".MODULE a;\nX;\n.ENDMOD;\n", expanded, [](assembler_context& ctx) { ctx.opts.include_level = -1; });
    EXPECT_NE(text.find("0000\t000000\t   2\t\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\t\t   6\t.ENDMOD;\n")) << text;
}

}  // namespace

namespace {

// Markers in any order and number, settings that make no sense, sources
// shorter or longer than the expanded text: the listing is written to the
// end and every emitted word is in it.
TEST(listing, random_markers_and_settings_end_in_a_whole_listing) {
    const std::vector<std::string> pieces = {
        "NOP;\n", "NOP; NOP;\n", "bad;\n", "#macro 1 \"M\"\n", "#endmacro 1 NOP;\n", "#include 1 \"nothere.h\"\n",
        "#endinclude 1 \"x\"\n", "#const N = 1, \n", "#7 \"b.dsp\"\n", "\t.ln 2\n", "{ open\n", "}\n",
        ".PAGELENGTH 0;\n", ".PAGELENGTH -1;\n", ".PAGELENGTH 2;\n", ".PAGEWIDTH 1;\n", ".PAGEWIDTH -7;\n",
        ".LEFTMARGIN -3;\n", ".LEFTMARGIN 5;\n", ".INDENT 40;\n", ".NEWPAGE;\n", "#include 1 x\n", "\n"};
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        std::string expanded = ".MODULE a;\n";
        for (int i = 0; i < 300; ++i) expanded += pieces[random() % pieces.size()];
        expanded += ".ENDMOD;\n";
        std::string source = expanded.substr(0, random() % expanded.size());
        // Every other round shows every level, so every word is listed.
        bool all = round % 2 == 0;
        std::int16_t include_level = all ? -1 : static_cast<std::int16_t>(random() % 3);
        std::int16_t macro_level = all ? -1 : static_cast<std::int16_t>(random() % 3);
        std::int32_t words = 0;
        std::string text = listing_of(
            source, expanded,
            [&](assembler_context& ctx) {
                ctx.opts.include_level = include_level;
                ctx.opts.macro_level = macro_level;
            },
            &words);
        ASSERT_TRUE(text.starts_with("Release 6.0")) << round;
        std::size_t listed = count_of(text, "\t000000\t");
        EXPECT_GT(words, 0) << round;
        if (all)
            EXPECT_EQ(listed, static_cast<std::size_t>(words)) << round;
        else
            EXPECT_LE(listed, static_cast<std::size_t>(words)) << round;
    }
}

// The line numbers and words of the listing, formatted by hand, read as
// printf's "%4d" and "%04X" / "%06X" would write them.
TEST(listing, numbers_and_words_read_as_printf_writes_them) {
    const std::int32_t decimals[] = {0, 7, 42, 999, 1000, 9999, 10000, 123456, -1, -42, -999, -1000,
                                     2147483647, -2147483647 - 1};
    for (std::int32_t value : decimals) {
        std::string expected(16, '\0');
        expected.resize(static_cast<std::size_t>(std::snprintf(expected.data(), expected.size(), "%4d", value)));
        std::string text = "x";
        append_decimal(text, value, 4);
        EXPECT_EQ(text, "x" + expected) << value;
    }
    const std::uint32_t words[] = {0, 0xA, 0xFFFF, 0x10000, 0xABCDE, 0xFFFFFF, 0x1000000, 0xFFFFFFFF};
    for (std::uint32_t value : words)
        for (std::size_t width : {4u, 6u}) {
            std::string expected(16, '\0');
            expected.resize(static_cast<std::size_t>(
                std::snprintf(expected.data(), expected.size(), "%0*X", static_cast<int>(width), value)));
            std::string text = "x";
            append_hex_digits(text, value, width);
            EXPECT_EQ(text, "x" + expected) << value << " " << width;
        }
}

}  // namespace
