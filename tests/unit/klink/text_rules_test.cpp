/*
 * Checks the linker's small text rules by calling them directly, without running a link. Most
 * cases are tables that pair an input text with the expected answer, and the input is printed on
 * failure to show which row broke. The internal error test needs a context, because the message
 * goes to its output stream before the exception leaves. The record check is compared twice, as a
 * whole text and line by line, so that the two ways of reading cannot drift apart.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/program_exit.hpp"
#include "klink/link_context.hpp"

#include "klink/options.hpp"
#include "klink/overlays.hpp"
#include "klink/record_check.hpp"
#include "klink/report.hpp"
#include "klink/symbol_table.hpp"

namespace {

TEST(message_format, conversions_take_their_arguments) {
    using klink::format_message;
    EXPECT_EQ(format_message("global %s declared in modules %s and %s (maybe others)\n", {"X", "B", "A"}),
              "global X declared in modules B and A (maybe others)\n");
    // The "0" before the digit is literal text from the format; the conversion itself adds no
    // padding. The precision in the next case does pad, so 0x12 becomes "000012".
    EXPECT_EQ(format_message("bad absolute address 0x0%X\"", {4}), "bad absolute address 0x04\"");
    EXPECT_EQ(format_message("%6.6lX %6.6lX", {0x12, 0xABCDEF}), "000012 ABCDEF");
    EXPECT_EQ(format_message("......requires 0x%x words", {255}), "......requires 0xff words");
    EXPECT_EQ(format_message("%d%%", {-1}), "-1%");
    // A missing argument or one of the wrong kind prints nothing in its place.
    EXPECT_EQ(format_message("[%s][%d]", {}), "[][]");
    // The arguments are swapped in kind: the number meets %s and the text meets %d, and both
    // places stay empty.
    EXPECT_EQ(format_message("[%s][%d]", {7, "x"}), "[][]");
    EXPECT_EQ(format_message("%s", {std::string(5000, 'a')}).size(), 5000u);
}

TEST(message_format, catalogue_texts_end_with_a_line_end) {
    EXPECT_EQ(klink::message_text(klink::msg::link_errors), "link errors\n");
    EXPECT_EQ(klink::message_text(klink::msg::usage_overlay_default_load),
              " -ovlload <type> :  type becomes the default load type for all overlays\n\n");
    // A number without a text in the catalogue answers an empty string.
    EXPECT_EQ(klink::message_text(static_cast<klink::msg>(4)), "");
}

// The function is expected to leave by exception, so reaching the line after the call is itself a
// failure. The stream is read after the catch, which shows that the message was written before the
// throw.
TEST(message_line, internal_error_reports_and_ends_with_status_2) {
    klink::link_context ctx;
    ctx.out = std::tmpfile();
    ctx.names.display = "prog";
    try {
        klink::internal_error(ctx, "no such opcode class");
        ADD_FAILURE() << "internal_error returned";
    } catch (const vsx::program_exit& exit) {
        EXPECT_EQ(exit.status, 2);
    }
    std::rewind(ctx.out);
    std::string text;
    for (int c; (c = std::fgetc(ctx.out)) != EOF;) text += static_cast<char>(c);
    std::fclose(ctx.out);
    EXPECT_EQ(text, "klink: prog, calling broken software\n\nlnk: prog, s/w error:no such opcode class");
}

// The name ends at the tab and loses its quotes and line end; a name longer than 255 characters is
// cut there. The page after the "b" is read as hex, so "B1f" gives 0x1F. An empty name, as in a
// line that starts with a tab, counts as no name.
TEST(list_file, lines) {
    struct row {
        std::string line;
        std::optional<std::string> name;
        std::optional<std::uint32_t> page;
    };
    for (const row& r : std::initializer_list<row>{
             {"f.obj", "f.obj", std::nullopt},
             {"f.obj\tb3", "f.obj", 3u},
             {"f.obj\tB1f", "f.obj", 0x1Fu},
             {"f.obj\tpage Bb2", "f.obj", 2u},   // the first "b" wins over an earlier "B"
             {"\"my file.obj\"\n", "my file.obj", std::nullopt},
             {"f.obj\tb", "f.obj", std::nullopt}, // a "b" without a number is no page
             {"", std::nullopt, std::nullopt},
             {"\tf.obj", std::nullopt, std::nullopt},
             {std::string(300, 'n'), std::string(255, 'n'), std::nullopt},
         }) {
        klink::list_line parsed = klink::parse_list_line(r.line);
        EXPECT_EQ(parsed.name, r.name) << r.line;
        EXPECT_EQ(parsed.boot_page, r.page) << r.line;
    }
}

// Dots in directory parts do not count, and both slash and backslash separate parts: "out.d" and
// "dir.v1" stay whole.
TEST(names, base_before_first_dot_of_the_last_component) {
    EXPECT_EQ(klink::base_before_first_dot("rel.x.obj"), "rel");
    EXPECT_EQ(klink::base_before_first_dot("../out.d/rel.obj"), "../out.d/rel");
    EXPECT_EQ(klink::base_before_first_dot("dir.v1\\rel"), "dir.v1\\rel");
}

// What decides is a number after a colon that stands outside the parentheses. The drive colon in
// "c:\x\a.obj" has no number behind it, "(a.obj):" ends too early, and in "(x:1)" the colon is
// inside.
TEST(overlay_specification, recognised_words) {
    for (const char* yes : {"(a.obj,b.obj):1", "a.obj:2", "(a,b):0x10:s=OVL", "c:\\x\\a.obj:3", "(a):07"})
        EXPECT_TRUE(klink::is_overlay_specification(yes)) << yes;
    for (const char* no : {"a.obj", "c:\\x\\a.obj", "(a.obj):", "a:b", "(x:1)"})
        EXPECT_FALSE(klink::is_overlay_specification(no)) << no;
}

// Order does not matter and characters after the fourth are ignored: "ABCD" and "DCBA" both give
// 266. Bytes above 0x7F count as negative, so 0xC3 and 0xA9 add -61 and -87, which makes -148.
TEST(symbol_hash, sums_of_the_first_four_signed_characters) {
    EXPECT_EQ(klink::hash_bucket("ABCD"), klink::hash_bucket("DCBA"));
    EXPECT_EQ(klink::hash_bucket("ABCDEFG"), 'A' + 'B' + 'C' + 'D');
    EXPECT_EQ(klink::hash_bucket("A"), 'A');
    EXPECT_LT(klink::hash_bucket("\xC3\xA9"), 0);
}

}  // namespace

// A whole text is checked line by line as the reader takes its lines; a
// line too long for a record is left to the reader.
TEST(record_texts, every_line_as_the_reader_takes_it) {
    using klink::record_file;
    // The last field is the expected answer for the text as a whole; one bad line among good ones
    // makes it false.
    struct row {
        record_file file;
        std::string text;
        bool hex;
    };
    const std::vector<row> rows = {
        {record_file::code, "$m.i,d,rAMOD \n$c340000 .uX ,f04 \n$m.o,l0018 \n$ \n", true},
        {record_file::code, "$c34000G\n", false},
        {record_file::code, "$c340000\r\n$c1C0001\r\n", true},      // the carriage return goes
        {record_file::code, "$c340000\n\n$c1C0001", true},             // an empty line; no last line end
        {record_file::object, "$d.lA ,o0008 \n$d.lB ,oZZ \n", false},
        {record_file::object, "$d.v,d,c,rAS ,s0008 \n", true},
        {record_file::init, "$iS 000001 00000G \n", false},
        {record_file::init, "", true},
        {record_file::code, "$c" + std::string(klink::record_line_limit, '0') + "\n", false},
    };
    for (const row& r : rows) {
        EXPECT_EQ(klink::text_numbers_are_hex(r.file, r.text), r.hex) << r.text.substr(0, 40);
        // The same answer as the lines one by one.
        bool lines_hex = r.text.size() < klink::record_line_limit;
        // Stops at the first line that fails. An empty text never enters the loop and stays true,
        // as its row expects.
        for (std::size_t at = 0; lines_hex && at < r.text.size();) {
            std::size_t end = r.text.find('\n', at);
            std::string line = r.text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            // The emptiness test has to come first, because back() on an empty string is
            // undefined.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The line is handed over with a blank at its end, where the line end was cut off.
            lines_hex = klink::record_numbers_are_hex(r.file, line + " ");
            // Steps over the line end: in "$c340000\r\n$c1C0001\r\n" it is found at 9 and the next
            // line starts at 10. A last line without one moves to the size of the text and ends
            // the loop.
            at = end == std::string::npos ? r.text.size() : end + 1;
        }
        EXPECT_EQ(lines_hex, r.hex) << r.text.substr(0, 40);
    }
}
