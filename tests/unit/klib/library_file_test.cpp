/*
 * Checks the library format in both directions: library_text writes an index of globals with byte
 * offsets, then the members, and parse_library reads the same text back. Since the index stands
 * before the members, its own size is part of every member offset. Further tests cover the smaller
 * steps: finding where a copied part ends, taking a module name from a header line, and reporting
 * faults with their arguments.
 */
#include <gtest/gtest.h>

#include "klib/library_file.hpp"
#include "klib/report.hpp"

namespace klib {
namespace {

// Builds a member of three parts, each with a header and an end record; only the first part
// carries the globals and the ballast. The A after "r" in the header is not part of the name.
member make_member(const std::string& name, std::vector<std::string> globals, std::size_t ballast = 0) {
    member m;
    m.name = name;
    m.globals = std::move(globals);
    std::string head = "$m.i,d,rA" + name + " \n";
    std::string end = "$m.o,l0000 \n$ \n";
    std::string obj = head;
    for (const std::string& g : m.globals) obj += "$d.g" + g + " \n";
    obj += std::string(ballast, ';') + "\n";
    m.parts = {obj + end, head + end, head + end};
    return m;
}

TEST(library_text, index_then_members) {
    std::vector<member> members{make_member("A", {"X", "Y"}), make_member("B", {"Z"})};
    std::string text = library_text(members);
    // Three entries of 1 + 3 + 6 + 1 characters, then "END T 0\n".
    std::size_t first = 3 * 11 + 8;
    std::size_t second = first + members[0].parts[0].size() + members[0].parts[1].size() + members[0].parts[2].size();
    // The zeros typed here fit only these sizes: first is 33 + 8 = 41, and member A takes 42 + 27
    // + 27 = 96 bytes, so second is 137.
    std::string expected = "X T 0000" + std::to_string(first) + "\nY T 0000" + std::to_string(first) + "\nZ T 000" +
                           std::to_string(second) + "\nEND T 0\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    library back = parse_library(text, "lib.a");
    ASSERT_EQ(back.members.size(), 2u);
    EXPECT_EQ(back.members[0].parts, members[0].parts);
    EXPECT_EQ(back.members[1].parts, members[1].parts);
    EXPECT_EQ(back.members[1].name, "B");
    // The END line counts as an index entry too, beside X, Y and Z.
    EXPECT_EQ(back.index.size(), 4u);
}

// The offsets widen exactly when the library's end no longer fits in six
// digits, and every offset points at its member.
TEST(library_text, offsets_widen_past_a_million_bytes) {
    struct width_case {
        std::size_t ballast;
        std::size_t width;
    };
    // One member of a few bytes, then one whose ballast puts the end of the
    // library just below, at and just above 10^6.
    std::size_t fixed = library_text({make_member("A", {"A"}), make_member("B", {"B"})}).size();
    for (auto [extra, width] : {width_case{999'999 - fixed, 6}, width_case{1'000'000 - fixed, 7},
                                width_case{1'000'001 - fixed, 7}}) {
        std::vector<member> members{make_member("A", {"A"}), make_member("B", {"B"}, extra)};
        std::string text = library_text(members);
        std::size_t line_end = text.find('\n');
        // The first line is "A T " and the offset, so its newline stands at 4 plus the width.
        EXPECT_EQ(line_end, 4 + width) << extra;
        library back = parse_library(text, "lib.a");
        ASSERT_EQ(back.members.size(), 2u);
        EXPECT_EQ(back.members[1].parts, members[1].parts);
        // Wider offsets lengthen the index and push the members back, so this sum only comes out
        // if the offsets allow for that growth.
        EXPECT_EQ(back.index[1].offset + members[1].parts[0].size() + members[1].parts[1].size() +
                      members[1].parts[2].size(),
                  text.size());
    }
}

TEST(copy_length, follows_the_linker_pieces) {
    struct length_case {
        std::string text;
        piece_limits limits;
        std::size_t length;
        bool ended;
    };
    // In the first case 6 + 12 + 3 = 21 characters are copied and "next" is left alone. Without an
    // end record the whole text is copied and ended stays false; an end record with no closing
    // line after it still counts as ended.
    const length_case cases[] = {
        {"$m.i \n$m.o,l0000 \n$ \nnext", {2047, 49}, 21, true},
        {"$m.i \n$c0A000F\n", {2047, 49}, 15, false},
        {"$m.o,l0000 \n", {2047, 49}, 12, true},
        // The closing line is read in one piece of at most 49 characters.
        {"$m.o,l0000 \n" + std::string(60, 'x') + "\n", {2047, 49}, 12 + 49, true},
        // A long line read in pieces: the second piece begins "$m.o,l".
        {std::string(49, 'x') + "$m.o,l\n$ \n", {49, 49}, 49 + 7 + 3, true},
    };
    for (const length_case& c : cases) {
        copied_part copied = copy_length(c.text, c.limits);
        EXPECT_EQ(copied.length, c.length) << c.text;
        EXPECT_EQ(copied.ended, c.ended) << c.text;
    }
}

TEST(header_module_name, skips_the_fields_before_it) {
    // The name follows "r" and one more letter, so "rOROMMOD" gives ROMMOD. It may end at a space
    // or at the end of the line, and a header without an r field gives an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"$m.i,d,rAMAIN ", "MAIN"},
        {"$m.i,d,t,a0100 ,b03 ,nCODE ,rOROMMOD ", "ROMMOD"},
        {"$m.i,d,b01 ,a0020 ,rAX", "X"},
        {"$m.i,d,nSEG", ""},
        {"$m.i,d", ""},
        {"$BOARD ", ""},
    };
    for (auto [line, name] : cases) EXPECT_EQ(header_module_name(line), name) << line;
}

TEST(parse_library, names_the_wrong_entry) {
    struct bad_case {
        std::string text;
        message id;
        std::vector<std::string> args;
    };
    // An index of one entry and END takes 11 + 8 = 19 bytes. Offset 99 therefore lies past the
    // end, while 19 is a valid start and the fault is found in the member itself.
    const bad_case cases[] = {
        {"A T 000099\nEND T 0\n", message::offset_past_end, {"l.a", "1", "99"}},
        {"B T x\n", message::bad_index_entry, {"l.a", "1"}},
        {"A T 000019\nEND T 0\n$m.i,d,rAA \n", message::bad_member,
         {"l.a", "19", "its obj file has no \"$m.o,l\" end record"}},
    };
    for (const bad_case& c : cases) {
        try {
            parse_library(c.text, "l.a");
            ADD_FAILURE() << c.text;
        } catch (const fault& f) {
            EXPECT_EQ(f.id, c.id) << c.text;
            EXPECT_EQ(f.args, c.args) << c.text;
        }
    }
}

TEST(message_line, fills_each_placeholder_once) {
    // A "%s" inside an argument is not filled again, and in the next check missing arguments leave
    // their places empty.
    EXPECT_EQ(message_line(message::no_such_member, {"lib.a", "%s"}), "lib.a: no member %s");
    EXPECT_EQ(message_line(message::no_such_member, {}), ": no member ");
}

}  // namespace
}  // namespace klib
