#include <gtest/gtest.h>

#include "kbuild/build_context.hpp"
#include "kbuild/command_line.hpp"
#include "kbuild/memory_check.hpp"
#include "kbuild/scanner.hpp"

namespace {

TEST(scanner, number_forms_take_the_longest_match) {
    struct row {
        const char* text;
        std::size_t length;
        std::uint32_t value;
    };
    for (const row& r : std::initializer_list<row>{
             {"0x1F;", 4, 0x1F},
             {"0XaB", 4, 0xAB},
             {"h#800]", 5, 0x800},
             {"H#fFfF", 6, 0xFFFF},
             {"0x", 2, 0},        // a prefix without digits is 0
             {"h#", 2, 0},
             {"0xg", 2, 0},
             {"0777", 4, 0777},   // octal wins the tie with decimal
             {"0778", 4, 778},    // decimal is longer
             {"09", 2, 9},
             {"0", 1, 0},
             {"o#17", 4, 017},
             {"O#8", 2, 0},
             {"123abc", 3, 123},
             {"d#99", 4, 99},
             {"D#1a", 3, 1},
             {"b#1011", 6, 0xB},
             {"B#102", 4, 2},
             {"0x100000000", 11, 0},  // values wrap at 32 bits
             {"4294967297", 10, 1},
             {"h", 0, 0},
             {"abc", 0, 0},
             {"#1", 0, 0},
         }) {
        kbuild::number_match match = kbuild::match_number(r.text);
        EXPECT_EQ(match.length, r.length) << r.text;
        if (r.length > 0) {
            EXPECT_EQ(match.value, r.value) << r.text;
        }
    }
}

TEST(scanner, comments_lines_and_identifier_lookups) {
    kbuild::build_context context;
    context.constants.emplace("BASE", 0x100);
    std::string input =
        "{ one line } seg ! to the end\n"
        "{ open\n"
        " still comment\n"
        "end } Base emulator\r\n"
        "a_very_long_identifier_that_runs_past_32_characters << >> ~\n";
    kbuild::scanner scan(input, context);

    kbuild::token t = scan.next();
    EXPECT_TRUE(t.is("SEG"));
    EXPECT_EQ(t.text, "seg");
    EXPECT_EQ(context.line, 2);

    t = scan.next();
    EXPECT_EQ(t.kind, kbuild::token_kind::number);
    EXPECT_EQ(t.value, 0x100u);
    EXPECT_EQ(t.text, "Base");
    EXPECT_EQ(context.line, 5);

    EXPECT_TRUE(scan.next().is("EMU"));

    t = scan.next();
    EXPECT_EQ(t.kind, kbuild::token_kind::name);
    EXPECT_EQ(context.symbols[t.symbol].name, "A_VERY_LONG_IDENTIFIER_THAT_RUNS");
    EXPECT_EQ(t.text, "a_very_long_identifier_that_runs_past_32_characters");
    EXPECT_EQ(context.line, 6);
    EXPECT_EQ(scan.next().kind, kbuild::token_kind::shift_left);
    EXPECT_EQ(scan.next().kind, kbuild::token_kind::shift_right);
    EXPECT_TRUE(scan.next().is('~'));
    EXPECT_EQ(scan.next().kind, kbuild::token_kind::end);
    EXPECT_EQ(context.line, 7);
}

TEST(scanner, case_sensitive_names_keep_their_letters) {
    kbuild::build_context context;
    context.case_sensitive = true;
    kbuild::scanner scan("Board board Pm", context);
    int first = scan.next().symbol;
    int second = scan.next().symbol;
    EXPECT_NE(first, second);
    EXPECT_EQ(context.symbols[first].name, "Board");
    EXPECT_TRUE(scan.next().is("PM"));  // keywords in any case
}

TEST(memory_check, equal_starts_go_behind_the_first_entry_and_before_later_ones) {
    using order = std::vector<std::size_t>;
    EXPECT_EQ(kbuild::address_order({}), order{});
    EXPECT_EQ(kbuild::address_order({0x300, 0x100, 0x200}), (order{1, 2, 0}));
    // Three entries at the head's start: each later one right behind the head.
    EXPECT_EQ(kbuild::address_order({0, 0, 0}), (order{0, 2, 1}));
    // Equal to an entry that is not first: in front of it.
    EXPECT_EQ(kbuild::address_order({0, 5, 5, 5}), (order{0, 3, 2, 1}));
    // A run that becomes the head later is then joined behind its first entry.
    EXPECT_EQ(kbuild::address_order({7, 5, 5, 9, 9, 5}), (order{1, 5, 2, 0, 4, 3}));
}

TEST(symbol_table, walks_bucket_by_bucket_newest_first) {
    kbuild::symbol_table table;
    // "B" and "!!" fall into bucket 66, "A" into 65.
    int b = table.find_or_add("B");
    int a = table.find_or_add("A");
    int bang = table.find_or_add("!!");
    EXPECT_EQ(table.find_or_add("B"), b);
    EXPECT_EQ(table.walk_order(), (std::vector<int>{a, bang, b}));
    EXPECT_EQ(kbuild::symbol_table::bucket_of("\x80\x80"), 0u);
}

TEST(command_line, switches_sources_and_usage) {
    using args = std::vector<std::string>;
    struct row {
        args line;
        bool usage;
        int status;
        bool case_sensitive;
        const char* source;
    };
    for (const row& r : std::initializer_list<row>{
             {{"kbuild"}, true, 0, false, ""},
             {{"kbuild", "board"}, false, 0, false, "board"},
             {{"kbuild", "-c", "board"}, false, 0, true, "board"},
             {{"kbuild", "board", "-C"}, false, 0, true, "board"},
             {{"kbuild", "-", "board"}, false, 0, false, "board"},
             {{"kbuild", "-cx", "board"}, true, 1, false, ""},
             {{"kbuild", "a", "b"}, true, 1, false, ""},
             {{"kbuild", "-c"}, true, 1, false, ""},
         }) {
        kbuild::command_line line = kbuild::read_command_line(r.line);
        EXPECT_EQ(line.usage, r.usage) << r.line.size();
        if (line.usage) {
            EXPECT_EQ(line.usage_status, r.status);
        } else {
            EXPECT_EQ(line.case_sensitive, r.case_sensitive);
            EXPECT_EQ(line.source, r.source);
        }
    }
}

TEST(command_line, file_names_cut_the_file_part_at_its_first_dot) {
    struct row {
        const char* source;
        const char* source_path;
        const char* architecture;
    };
    for (const row& r : std::initializer_list<row>{
             {"board", "board.sys", "board.ach"},
             {"board.sys", "board.sys", "board.ach"},
             {"board.rev.sys", "board.rev.sys", "board.ach"},
             {"../boards/x.sys", "../boards/x.sys", "../boards/x.ach"},
             {"../boards/x", "../boards/x.sys", "../boards/x.ach"},
             {"dir.d\\x.txt", "dir.d\\x.txt", "dir.d\\x.ach"},
         }) {
        kbuild::file_names names = kbuild::name_files(r.source);
        EXPECT_EQ(names.source_path, r.source_path);
        EXPECT_EQ(names.architecture_path, r.architecture);
    }
}

}  // namespace
