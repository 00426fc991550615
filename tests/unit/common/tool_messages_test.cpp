/*
 * Checks how tool messages are looked up, filled in, written and thrown, and how input text is
 * split into lines, made printable and read from disk. The message table tests share one constant
 * table of two rows, and the rest build their own data, so the tests can run in any order. Output
 * goes through a temporary stream and is compared byte for byte.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/message_table.hpp"
#include "common/text_input.hpp"
#include "common/tool_messages.hpp"

namespace {

enum class id : unsigned { first = 1, second = 7 };
enum class kind { plain, loud };
using row = vsx::message_row<id, kind>;
// The ids 1 and 7 leave a gap, so a lookup that used the id as an index would fail here.
constexpr row rows[] = {{id::first, kind::plain, "one %s"}, {id::second, kind::loud, "seven"}};

TEST(message_table, finds_rows_by_id) {
    // Comparing addresses shows that the row inside the table is returned, not a copy.
    EXPECT_EQ(vsx::find_message_row<row>(rows, id::second), &rows[1]);
    // A span of one row ends before the second, so the same id is now missing: find gives null,
    // message_row_of throws.
    EXPECT_EQ(vsx::find_message_row<row>(std::span<const row>(rows, 1), id::second), nullptr);
    EXPECT_EQ(&vsx::message_row_of<row>(rows, id::first), &rows[0]);
    EXPECT_THROW(vsx::message_row_of<row>(std::span<const row>(rows, 1), id::second), std::logic_error);
}

TEST(message_table, catalogue_entries_keep_numbers_and_order) {
    std::vector<vsx::message_entry> entries = vsx::catalogue_entries<row>(rows);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 1u);
    EXPECT_EQ(entries[0].text, "one %s");
    EXPECT_EQ(entries[1].id, 7u);
    EXPECT_EQ(entries[1].text, "seven");
}

TEST(tool_messages, fills_each_placeholder_once) {
    struct test_case {
        const char* text;
        std::vector<std::string> args;
        const char* line;
    };
    // Text put in is not scanned again, so an argument "%s" stays as it is. A missing argument
    // counts as empty, a surplus one is dropped, and a percent sign without an s is plain text.
    const test_case cases[] = {
        {"%s: no member %s", {"lib.a", "%s"}, "lib.a: no member %s"},
        {"%s: no member %s", {}, ": no member "},
        {"100% sure %", {"x"}, "100% sure %"},
        {"%s%s", {"a", "b", "c"}, "ab"},
    };
    for (const test_case& c : cases) EXPECT_EQ(vsx::fill_placeholders(c.text, c.args), c.line) << c.text;
}

TEST(tool_messages, writes_the_prefix_of_the_severity) {
    struct test_case {
        vsx::tool_severity level;
        const char* written;
    };
    const test_case cases[] = {
        {vsx::tool_severity::note, "text\n"},
        {vsx::tool_severity::warning, "klib: warning: text\n"},
        {vsx::tool_severity::error, "klib: error: text\n"},
    };
    for (const test_case& c : cases) {
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        vsx::write_tool_message(out, "klib", c.level, "text");
        // A stream needs repositioning between writing and reading, and the text starts at the
        // front.
        std::rewind(out);
        std::string written;
        for (int ch; (ch = std::fgetc(out)) != EOF;) written += static_cast<char>(ch);
        std::fclose(out);
        EXPECT_EQ(written, c.written);
    }
}

TEST(tool_messages, a_fault_carries_its_id_and_arguments) {
    try {
        vsx::throw_fault(id::second, {"a", "b"});
        FAIL() << "no fault thrown";
    } catch (const vsx::tool_fault<id>& f) {
        EXPECT_EQ(f.id, id::second);
        EXPECT_EQ(f.args, (std::vector<std::string>{"a", "b"}));
    }
}

TEST(text_input, lines_drop_their_ends_and_count_from_one) {
    // One carriage return belongs to the line end, so "b\r\r\n" keeps its first. The last line
    // needs no end.
    vsx::line_reader lines("a\r\n\nb\r\r\nc");
    std::vector<std::string> seen;
    for (std::string_view line; lines.next(line);) seen.push_back(std::string(line) + "@" + std::to_string(lines.number()));
    EXPECT_EQ(seen, (std::vector<std::string>{"a@1", "@2", "b\r@3", "c@4"}));
    std::string_view line;
    EXPECT_FALSE(vsx::line_reader("").next(line));
}

TEST(text_input, printable_text_shows_control_characters_as_question_marks) {
    // The literal is split because the c would otherwise be read as part of the hex escape. Bytes
    // above 127 pass unchanged.
    EXPECT_EQ(vsx::printable_text(std::string_view("a\tb\x7F" "c\x80", 6)), std::string("a?b?c\x80"));
}

TEST(text_input, reads_a_file_whole_or_says_why_not) {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("vsx_text_input_test_" + std::to_string(::getpid()) + ".txt");
    {
        // The inner block closes the stream, so the bytes are on disk before the read.
        std::ofstream out(path, std::ios::binary);
        // The explicit length keeps the NUL, which would otherwise end the string after x.
        out << std::string("x\0y\n", 4);
    }
    vsx::file_text file = vsx::read_file_text(path.string());
    EXPECT_EQ(file.failure, "");
    EXPECT_EQ(file.text, std::string("x\0y\n", 4));
    std::filesystem::remove(path);
    vsx::file_text missing = vsx::read_file_text(path.string());
    EXPECT_EQ(missing.error_number, ENOENT);
    EXPECT_EQ(missing.failure, "No such file or directory");
    EXPECT_EQ(missing.text, "");
}

}  // namespace
