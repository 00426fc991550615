/*
 * Checks how klink::read_group_file turns the text of a group file into group records. The helper
 * read() writes the text to a scratch file, has it parsed with a fresh link context whose messages
 * go to a temporary stream, and returns the records along with those messages. The tests then
 * compare switches, derived file names and object file lines with the values expected for that
 * text.
 */
#include <gtest/gtest.h>

#include "file_text.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/program_exit.hpp"
#include "klink/group_file.hpp"
#include "klink/link_context.hpp"
#include "klink/report.hpp"

namespace {

namespace fs = std::filesystem;

struct read_result {
    std::vector<klink::group_record> groups;
    std::string out;
};

std::string contents(std::FILE* file) {
    // The text has to be taken before the close; the stream cannot be used afterwards.
    std::string text = file_text(file);
    std::fclose(file);
    return text;
}

read_result read(const std::string& text) {
    fs::path name = fs::path(testing::TempDir()) / "klink_groups.txt";
    // This ofstream is a temporary, destroyed at the end of the statement, so the text is flushed
    // and the file closed before read_group_file opens it. Every call overwrites the same file.
    std::ofstream(name, std::ios::binary) << text;
    klink::link_context ctx;
    ctx.out = std::tmpfile();
    read_result result;
    result.groups = klink::read_group_file(ctx, name.string());
    result.out = contents(ctx.out);
    return result;
}

TEST(group_file, switches_by_their_leading_characters) {
    read_result r = read(
        "-abc.ach\n-exe\n-g\n-gcc\n-libobj\n-LIB\n-lm\n-pmovlay 12\n-P\n-ROM\n-oldext\n-w\n-X\n-user  mylib\n"
        "-end\n"
        "-A  board\n-E out.EXE\n-dmovlay7\n-pmstack\n-c\n-s 0x20\n-s\n-user\n-end\n");
    ASSERT_EQ(r.groups.size(), 2u);
    // "-exe" is taken as -e with the value "xe", which gives xe.exe and the names derived from it;
    // in the same way "-abc.ach" is -a with "bc.ach".
    const klink::group_record& g = r.groups[0];
    EXPECT_EQ(g.architecture, "bc.ach");
    EXPECT_EQ(g.executable, "xe.exe");
    EXPECT_EQ(g.symbol, "xe.sym");
    EXPECT_EQ(g.map_name, "xe.map");
    EXPECT_EQ(g.secondary_symbol, "xe.fsl");
    EXPECT_TRUE(g.symbol_file && g.gcc && g.object_directories && g.libraries && g.standard_library);
    EXPECT_TRUE(g.math_library && g.paging && g.rom && g.old_extensions && g.quiet_external && g.map);
    EXPECT_EQ(g.page_kind, klink::overlay_page_kind::pm);
    EXPECT_EQ(g.overlay_page, 12);
    EXPECT_EQ(g.user_library, "mylib");
    EXPECT_EQ(g.user_library_count, 1);
    // "-pmovlay 12" begins like -pmstack but must not set it.
    EXPECT_FALSE(g.pm_stack || g.c_run_time);

    const klink::group_record& h = r.groups[1];
    EXPECT_EQ(h.architecture, "board.ach");
    EXPECT_EQ(h.executable, "out.EXE");
    EXPECT_EQ(h.symbol, "out.sym");
    EXPECT_EQ(h.page_kind, klink::overlay_page_kind::dm);
    EXPECT_EQ(h.overlay_page, 7);
    EXPECT_TRUE(h.pm_stack && h.c_run_time);
    EXPECT_EQ(h.heap_size, 0x20);  // a -s without a value keeps it
    EXPECT_EQ(h.user_library_count, 0);
    // Settings of the first group do not carry over: "-end" starts the next record afresh.
    EXPECT_FALSE(h.libraries || h.symbol_file || h.paging);
    EXPECT_EQ(r.out,
              "klink: , (warning) obsolete commandline switch -pmstack\n"
              "klink: , (warning) obsolete commandline switch -c\n"
              "klink: , (warning) obsolete commandline switch -s\n"
              "klink: , (warning) obsolete commandline switch -s\n");
}

TEST(group_file, derived_names_lose_only_known_extensions) {
    struct row {
        const char* line;
        const char* executable;
        const char* symbol;
    };
    // A dot in a directory part, before / or \, is no extension, so .exe is still added there.
    // Case matters for .fsl: prog.FSL keeps it and gives prog.FSL.sym.
    for (const row& r : std::initializer_list<row>{
             {"-e prog", "prog.exe", "prog.sym"},
             {"-e prog.obj", "prog.obj", "prog.sym"},
             {"-e prog.fsl", "prog.fsl", "prog.sym"},
             {"-e prog.FSL", "prog.FSL", "prog.FSL.sym"},
             {"-e prog.out", "prog.out", "prog.out.sym"},
             {"-e dir.d/prog", "dir.d/prog.exe", "dir.d/prog.sym"},
             {"-e dir.exe\\prog", "dir.exe\\prog.exe", "dir.exe\\prog.sym"},
         }) {
        SCOPED_TRACE(r.line);
        read_result result = read(std::string(r.line) + "\n-end\n");
        ASSERT_EQ(result.groups.size(), 1u);
        EXPECT_EQ(result.groups[0].executable, r.executable);
        EXPECT_EQ(result.groups[0].symbol, r.symbol);
    }
}

TEST(group_file, file_lines_blank_lines_and_pieces) {
    std::string long_name(300, 'n');
    read_result r = read("  \t a.obj  \r\n\n   \r\nb.exe\n" + long_name + "\n-end\nafter.obj\n-e late\n");
    // The lines after "-end" have no "-end" of their own, so they make no second group.
    ASSERT_EQ(r.groups.size(), 1u);
    // A line is read in pieces of 255 characters; a name keeps 127 of them.
    std::vector<std::string> files{"a.obj", "b.exe", std::string(127, 'n'), std::string(45, 'n')};
    // The 300 characters come as 255 and 45: the first piece is cut to 127, and the second counts
    // as a file name of its own.
    EXPECT_EQ(r.groups[0].files, files);
}

}  // namespace
