/*
 * Checks what parse_options makes of a command line. The helper parse() runs it in a scratch
 * directory that holds any definition files the line names, fills the caller's context and
 * collects the names in the file table. One test looks at which words count as object files, the
 * other at the settings and overlays that come out.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "klink/link_context.hpp"
#include "klink/options.hpp"
#include "klink/report.hpp"

namespace {

namespace fs = std::filesystem;

struct parsed {
    std::vector<std::string> files;
    klink::link_context ctx;
};

// Parses a command line in a scratch directory that holds the given files
// (the overlay definition files it names are read while it parses).
void parse(const std::vector<std::string>& words, parsed& result,
           const std::vector<std::pair<std::string, std::string>>& files = {}) {
    // The current directory belongs to the whole process, so it is saved here and set back below;
    // names on the command line are relative to the scratch directory meanwhile.
    fs::path previous = fs::current_path();
    fs::path scratch = fs::path(testing::TempDir()) / "klink_options";
    fs::create_directories(scratch);
    fs::current_path(scratch);
    for (const auto& [name, text] : files) std::ofstream(name) << text;
    // The program name takes the first place, as in argv.
    std::vector<std::string> args{"klink"};
    args.insert(args.end(), words.begin(), words.end());
    result.ctx.out = std::tmpfile();
    try {
        klink::parse_options(result.ctx, args);
    } catch (const klink::link_abort&) {
        // A fatal message is recorded as a failure without leaving the function, so the stream is
        // still closed and the directory set back.
        ADD_FAILURE() << "fatal message";
    }
    // The context keeps the pointer, so a test must not write messages through it after parse()
    // returns.
    std::fclose(result.ctx.out);
    fs::current_path(previous);
    for (const klink::file_entry& entry : result.ctx.file_table) result.files.push_back(entry.name);
}

TEST(options, words_left_for_object_files) {
    using words = std::vector<std::string>;
    struct row {
        words line;
        words files;
    };
    // Object files are the words before the first switch; words after one are not taken, even if
    // no switch uses them, as in "-g a b". Executables and overlay specifications among the
    // leading words go elsewhere.
    for (const row& r : std::initializer_list<row>{
             {{"a", "b", "-eout"}, {"a", "b"}},
             {{"a", "b", "-e", "out"}, {"a", "b"}},
             {{"a", "b", "-E", "-g"}, {"a", "b"}},           // -e without a value uses one word
             {{"-g", "a", "b"}, {}},
             {{"a", "-g", "b"}, {"a"}},
             {{"a", "b", "-a", "arch", "-G", "-G"}, {"a", "b"}},
             {{"a", "x.exe", "(o1,o2):1", "-g"}, {"a"}},
             {{"a", "-ovfile", "f1", "f2", "-dir", "d", "-s", "5"}, {"a"}},
             {{"a", "-eprog.exe"}, {"a"}},
         }) {
        SCOPED_TRACE(testing::PrintToString(r.line));
        parsed p;
        parse(r.line, p);
        EXPECT_EQ(p.files, r.files);
    }
}

TEST(options, values) {
    parsed p;
    parse({"a", "x.exe", "(o):2", "-eprog.exe", "-ovfile", "f1", "f2", "-s", "0x10", "-pmovlay", "3", "-f", "out.d/rel.x",
           "-load", "arch.v2", "-ovlcheck", std::string(40, 'c'), "-dryrun", "-OLD", "-w"},
          p, {{"f1", "-r 1\nd1.obj\n"}, {"f2", "-r 2\nd2.obj\n"}});
    const klink::link_context& ctx = p.ctx;
    EXPECT_EQ(ctx.names.executable, "prog.exe");
    // The map and .fsl names come from the -e value even though no map was asked for; the setting
    // checked last stays false.
    EXPECT_EQ(ctx.names.map, "prog.map");
    EXPECT_EQ(ctx.names.secondary_symbol, "prog.fsl");
    EXPECT_EQ(ctx.exe_inputs, std::vector<std::string>{"x.exe"});  // not the word holding the -e value
    // The definition files make their overlays first, in order; the
    // specification among the object words follows.
    ASSERT_EQ(ctx.overlay_set.list.size(), 3u);
    EXPECT_EQ(ctx.overlay_set.list[0].files, std::vector<std::string>{"d1.obj"});
    EXPECT_EQ(ctx.overlay_set.list[1].files, std::vector<std::string>{"d2.obj"});
    EXPECT_EQ(ctx.overlay_set.list[2].files, std::vector<std::string>{"o"});
    // Overlays are numbered from 1 in the order they are made, so the third has number 3, while
    // its region 2 comes from ":2".
    EXPECT_EQ(ctx.overlay_set.list[2].number, 3);
    EXPECT_EQ(ctx.overlay_set.list[2].region_number, 2);
    EXPECT_EQ(ctx.settings.heap_size, 16);
    EXPECT_EQ(ctx.settings.page_kind, klink::overlay_page_kind::pm);
    EXPECT_EQ(ctx.settings.overlay_page, 3);
    // The extension .x is dropped, but the dot in the directory name stays.
    EXPECT_EQ(ctx.settings.relocation_base, "out.d/rel");
    // An extension that is given is replaced: arch.v2 becomes arch.ach.
    EXPECT_EQ(ctx.settings.edit_architecture_name, "arch.ach");
    // The name is cut from 40 to 32 characters.
    EXPECT_EQ(ctx.settings.overlay_checksum, std::string(32, 'c'));
    EXPECT_FALSE(ctx.settings.write_executable);
    EXPECT_TRUE(ctx.settings.old_symbols);
    EXPECT_TRUE(ctx.settings.quiet_external);
    EXPECT_FALSE(ctx.settings.map);
}

}  // namespace
