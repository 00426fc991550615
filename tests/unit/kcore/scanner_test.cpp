/*
 * Checks how the scanner splits text into tokens and which file and line it reports for each. The
 * scan helper runs a text to its end and keeps every token with the position at that moment, so
 * tests can compare complete sequences. One test drives the scanner directly, because it also
 * compares the symbols of tokens within one context.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kcore/scanner.hpp"

namespace {

using namespace kcore;

// Scans a text completely; each token is kept with the line an error report
// would name at that point.
struct scanned {
    int cls;
    std::int32_t value;
    bool radix;
    std::string text;
    std::int32_t line;
    std::string file;
};

// The loop stores a token before testing for the end, so the result always closes with tok_end and
// the expected sizes count it. Texts are copied into strings because the result outlives the
// scanner and its context.
std::vector<scanned> scan(const std::string& input, bool case_sensitive = false) {
    assembler_context ctx;
    ctx.opts.case_sensitive = case_sensitive;
    ctx.position.file_name = "main.dsp";
    scanner sc(ctx, input);
    std::vector<scanned> out;
    token t;
    do {
        sc.next(t);
        // The position belongs to the token just read, so it has to be taken before the next call
        // moves it on.
        out.push_back({t.cls, t.value, t.radix, std::string(t.text), ctx.position.reported_line(), ctx.position.file_name});
    } while (t.cls != tok_end);
    return out;
}

TEST(scanner, constants_in_every_radix) {
    struct row {
        const char* text;
        std::int32_t value;
        bool radix;
    };
    // Values keep their low 32 bits: 4294967297 is 2^32+1 and gives 1, and h#123456789 loses its
    // leading digit. A prefix without digits counts as 0. The radix flag is set for hexadecimal,
    // octal and binary but not for decimal, even when written with d#.
    const row rows[] = {
        {"H#1F", 31, true},   {"h#1f", 31, true},      {"0x1F", 31, true},   {"31", 31, false},
        {"o#17", 15, true},   {"b#101", 5, true},      {"h#", 0, true},      {"d#12", 12, false},
        {"D#", 0, false},     {"0X", 0, true},         {"0", 0, false},      {"4294967297", 1, false},
        {"0xFFFFFFFF", -1, true}, {"h#123456789", 0x23456789, true}, {"B#", 0, true},
    };
    for (const row& r : rows) {
        auto tokens = scan(r.text);
        ASSERT_EQ(tokens.size(), 2u) << r.text;
        EXPECT_EQ(tokens[0].cls, tok_constant) << r.text;
        EXPECT_EQ(tokens[0].value, r.value) << r.text;
        EXPECT_EQ(tokens[0].radix, r.radix) << r.text;
        // A constant keeps its spelling, while identifiers are folded to capitals.
        EXPECT_EQ(tokens[0].text, r.text);
    }
}

TEST(scanner, longest_match_between_constants_and_identifiers) {
    // "b#102" and "h#fg" are identifiers; "12ab" is a constant and a name.
    auto tokens = scan("b#102 h#fg 12ab o#78");
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[0].cls, tok_symbol);
    EXPECT_EQ(tokens[0].text, "B#102");
    EXPECT_EQ(tokens[1].cls, tok_symbol);
    EXPECT_EQ(tokens[1].text, "H#FG");
    EXPECT_EQ(tokens[2].cls, tok_constant);
    EXPECT_EQ(tokens[2].value, 12);
    EXPECT_EQ(tokens[3].cls, tok_symbol);
    EXPECT_EQ(tokens[3].text, "AB");
    EXPECT_EQ(tokens[4].cls, tok_symbol);  // o#78: the identifier is longer than o#7
    EXPECT_EQ(tokens[4].text, "O#78");
}

TEST(scanner, identifiers_keywords_and_case) {
    // Keywords match in any mix of cases. The dot is not an identifier character, so a.b gives
    // three tokens.
    auto folded = scan("ax0 Ax0 AX0 buf a.b");
    EXPECT_EQ(folded[0].cls, kw_ax_register);
    EXPECT_EQ(folded[0].value, 0);
    EXPECT_EQ(folded[1].cls, kw_ax_register);
    EXPECT_EQ(folded[2].cls, kw_ax_register);
    EXPECT_EQ(folded[3].text, "BUF");
    EXPECT_EQ(folded[4].text, "A");
    EXPECT_EQ(folded[5].cls, '.');
    EXPECT_EQ(folded[6].text, "B");

    // Case sensitivity affects names only: the lower-case nop is still a keyword, but buf and BUF
    // keep their own spellings.
    auto exact = scan("nop buf BUF", true);
    EXPECT_EQ(exact[0].cls, kw_nop);
    EXPECT_EQ(exact[1].text, "buf");
    EXPECT_EQ(exact[2].text, "BUF");

    // Cut to 32 characters; the identifier characters include ! # $ @ ~.
    auto long_name = scan(std::string(40, 'q') + " a!#$@~_9");
    EXPECT_EQ(long_name[0].text, std::string(32, 'Q'));
    EXPECT_EQ(long_name[1].text, "A!#$@~_9");
}

// A name far from the end of the text is read in whole words, one near the
// end character by character; both must give the same token.
TEST(scanner, names_read_in_words_and_by_characters_agree) {
    // The lengths lie on both sides of the limits that matter: 7, 8 and 9 around one word, 15 to
    // 17 around two, and 31, 32 and 40 around the cut at 32 characters.
    const std::string names[] = {
        "q", "ax0", "Ax0", "toppcstack", "TOPPCSTACK", "PMOVLAY", "init24", "InIt24", "flag_out",
        "a!#$@~_9", "seven77", "eight888", "nine99999", std::string(15, 'x') + "A", std::string(16, 'y'),
        std::string(17, 'z'), "Mixed_Case_Name_With_24ch", std::string(31, 'w') + "1", std::string(32, 'v'),
        std::string(40, 'u'),
    };
    for (bool case_sensitive : {false, true}) {
        for (const std::string& name : names) {
            // The 40 blanks leave enough text behind the first copy for reading whole words, while
            // the second copy ends exactly at the end of the text.
            const std::string input = name + std::string(40, ' ') + name;
            assembler_context ctx;
            ctx.opts.case_sensitive = case_sensitive;
            scanner sc(ctx, input);
            token first;
            token last;
            token end;
            sc.next(first);
            sc.next(last);
            sc.next(end);
            EXPECT_EQ(first.cls, last.cls) << name;
            EXPECT_EQ(first.value, last.value) << name;
            // Both ways of reading must lead to the same entry in the symbol table, not just to
            // equal text.
            EXPECT_EQ(first.sym, last.sym) << name;
            EXPECT_EQ(first.text, last.text) << name;
            EXPECT_EQ(end.cls, tok_end) << name;
        }
    }
    // The same name in other cases: one symbol without case sensitivity.
    auto folded = scan("Label_1 LABEL_1 label_1" + std::string(40, ' ') + "lAbEl_1");
    EXPECT_EQ(folded[0].text, "LABEL_1");
    EXPECT_EQ(folded[3].text, "LABEL_1");
    auto exact = scan("Label_1 LABEL_1" + std::string(40, ' ') + "Label_1", true);
    EXPECT_EQ(exact[0].text, "Label_1");
    EXPECT_EQ(exact[1].text, "LABEL_1");
    EXPECT_EQ(exact[2].text, "Label_1");
}

TEST(scanner, strings_file_names_shifts_and_single_characters) {
    // A doubled quote does not continue a string, so 'it''s' gives two. The quote before open has
    // no partner on its line and becomes a single character, followed by an ordinary name.
    auto tokens = scan("'it''s' <a  b> 'open\n1<<2\n>>3 > <<2>\n");
    std::vector<std::pair<int, std::string>> seen;
    for (const scanned& t : tokens) seen.emplace_back(t.cls, t.text);
    const std::vector<std::pair<int, std::string>> expected = {
        {tok_string, "'it'"}, {tok_string, "'s'"}, {tok_file_name, "<a  b>"}, {'\'', "'"},
        {tok_symbol, "OPEN"}, {tok_constant, "1"}, {tok_shift_left, "<<"}, {tok_constant, "2"},
        {tok_shift_right, ">>"}, {tok_constant, "3"}, {'>', ">"},
        // The longest match: a "<" with a ">" later on its line is a file name.
        {tok_file_name, "<<2>"}, {tok_end, ""},
    };
    EXPECT_EQ(seen, expected);
}

TEST(scanner, comments_and_line_counting) {
    auto tokens = scan("{ a } x\n{ a\nb } y ! z\n\t.def q\n .ln 3\nw");
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].text, "X");
    EXPECT_EQ(tokens[0].line, 1);
    EXPECT_EQ(tokens[1].text, "Y");
    EXPECT_EQ(tokens[1].line, 3);
    EXPECT_EQ(tokens[2].text, "W");  // the debugger lines are not counted
    EXPECT_EQ(tokens[2].line, 4);
}

TEST(scanner, line_markers_set_the_line_and_file) {
    auto tokens = scan("a\n#12 \"file.dsp\"\nb\n# 40 junk\nc\n#7 \"x y\"\nd");
    EXPECT_EQ(tokens[0].line, 1);
    EXPECT_EQ(tokens[1].line, 12);
    EXPECT_EQ(tokens[1].file, "file.dsp");
    EXPECT_EQ(tokens[2].line, 40);  // no quoted name: the name stays
    EXPECT_EQ(tokens[2].file, "file.dsp");
    EXPECT_EQ(tokens[3].line, 7);   // the word after the quote, its last character cut
    EXPECT_EQ(tokens[3].file, "");
}

TEST(scanner, include_and_macro_markers_keep_the_callers_lines) {
    const std::string input =
        "a\n"                          // 1
        "#include 1 \"inc.h\"\n"       // 2: the include
        "b\n"                          // inc.h 1
        "k\n"                          // inc.h 2
        "#endinclude 3 \"inc.h\" rest\n"
        "d\n"                          // 3
        "#macro 1 \"M(1)\"\n"          // 4: the call
        "e\n"
        "f #endmacro 1 g\n"
        "h\n"                          // 5
        "#const X = 1, \n"             // 6
        "i\n";                         // 7
    auto tokens = scan(input);
    std::vector<std::pair<std::string, std::int32_t>> seen;
    // Only names are kept, each joined to its file. The name set by an include marker keeps its
    // quotes, unlike one set by a line marker.
    for (const scanned& t : tokens)
        if (t.cls == tok_symbol) seen.emplace_back(t.file + ":" + t.text, t.line);
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"main.dsp:A", 1}, {"\"inc.h\":B", 1}, {"\"inc.h\":K", 2}, {"main.dsp:D", 3},
        {"main.dsp:E", 4}, {"main.dsp:F", 4}, {"main.dsp:H", 5},  {"main.dsp:I", 7},
    };
    EXPECT_EQ(seen, expected);
}

TEST(scanner, any_bytes_become_tokens) {
    // The two strings with explicit lengths keep the null byte in the input. It is a token of
    // class 0 and does not end the scan.
    std::string input = std::string("\x80\xff", 2) + std::string(1, '\0') + "\r\nz";
    auto tokens = scan(input);
    ASSERT_EQ(tokens.size(), 5u);
    // Bytes above 127 must give positive classes, so a sign-extended char would fail here. The
    // carriage return produces no token, which leaves four tokens and the end.
    EXPECT_EQ(tokens[0].cls, 0x80);
    EXPECT_EQ(tokens[1].cls, 0xff);
    EXPECT_EQ(tokens[2].cls, 0);
    EXPECT_EQ(tokens[3].text, "Z");
    EXPECT_EQ(tokens[3].line, 2);
}

}  // namespace
