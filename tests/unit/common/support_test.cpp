/*
 * Checks small helpers: message lookup, file extension rules, the version banner, the configured
 * install path and the time stamp text. The tests are independent of each other. Those for the
 * install path and the time stamp steer the code through environment variables, which hold for the
 * whole process, so they unset them before the next test runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/banner.hpp"
#include "common/install_path.hpp"
#include "common/message_catalogue.hpp"
#include "common/name_rules.hpp"
#include "common/time_stamp.hpp"

namespace {

TEST(message_catalogue, appends_a_line_end_and_cuts_at_198) {
    // A text of 198 characters passes whole and one of 250 is cut to 198, with the line end added
    // after the cut, so 199 characters come back in both cases. A number that is not in the table
    // gives nullopt, not an empty text.
    std::string long_text(198, 'x');
    std::string longer_text(250, 'y');
    const vsx::message_entry table[] = {{5, "Unterminated #if"}, {6, long_text}, {7, longer_text}};
    vsx::message_catalogue catalogue(table);
    EXPECT_EQ(catalogue.message_text(5), "Unterminated #if\n");
    EXPECT_EQ(catalogue.message_text(6), long_text + "\n");
    EXPECT_EQ(catalogue.message_text(7), std::string(198, 'y') + "\n");
    EXPECT_EQ(catalogue.message_text(8), std::nullopt);
}

TEST(name_rules, extensions_follow_the_last_separator) {
    struct row {
        const char* name;
        const char* stripped;
        bool has;
    };
    // The extension starts at the last dot behind the last slash or backslash. The dot in
    // "a.b/prog" belongs to the directory, "prog.x.y" loses just ".y", and a leading dot counts as
    // well, so "dir/.hidden" shrinks to "dir/".
    for (const row& r : std::initializer_list<row>{
             {"prog.dsp", "prog", true},
             {"a.b/prog", "a.b/prog", false},
             {"a.b\\prog.x.y", "a.b\\prog.x", true},
             {"dir/.hidden", "dir/", true},
             {"plain", "plain", false},
         }) {
        EXPECT_EQ(vsx::strip_extension(r.name), r.stripped) << r.name;
        EXPECT_EQ(vsx::has_extension(r.name), r.has) << r.name;
    }
    EXPECT_EQ(vsx::default_extension("prog", ".dsp"), "prog.dsp");
    EXPECT_EQ(vsx::default_extension("prog.asm", ".dsp"), "prog.asm");
    // Matching is not simply blind to case: ".EXE" and ".fsl" are removed, ".FSL" stays. A known
    // extension inside a directory name is left alone.
    EXPECT_EQ(vsx::strip_known_extension("out.EXE"), "out");
    EXPECT_EQ(vsx::strip_known_extension("out.FSL"), "out.FSL");
    EXPECT_EQ(vsx::strip_known_extension("d.obj/out"), "d.obj/out");
    EXPECT_EQ(vsx::strip_known_extension("out.fsl"), "out");
}

TEST(banner, four_lines_with_defaults_for_missing_texts) {
    char* buffer = nullptr;
    std::size_t size = 0;
    // The memory stream sets buffer and size when it is flushed or closed, so the text is taken
    // after fclose. The buffer then belongs to the caller, who must free it.
    std::FILE* out = open_memstream(&buffer, &size);
    vsx::version_texts texts = vsx::tool_version("VSX-5630 Family Assembler Driver", "2.3");
    vsx::print_banner(out, texts);
    texts.file_version.reset();
    texts.product_version.reset();
    texts.legal_copyright.reset();
    vsx::print_banner(out, texts);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    EXPECT_EQ(text,
              "Wavebench, Release 6.1\n"
              "Telvane : VSX-5630 Family Assembler Driver\n"
              "Version 2.3\n"
              "Free software under the MIT License; see the LICENSE file.\n"
              "Wavebench, Release <Unknown>\n"
              "Telvane : VSX-5630 Family Assembler Driver\n"
              "Version <Unknown>\n"
              "\n");
}

class install_path_test : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("xdg-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override {
        std::filesystem::create_directories(dir / "telvane");
        // Points the lookup at the test's own directory, so the settings of whoever runs the tests
        // cannot change the result.
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& content) { std::ofstream(dir / "telvane" / "wavebench.conf") << content; }
};

TEST_F(install_path_test, reads_the_install_path_line) {
    // The directory exists by now but the file does not, which must read as no path, not as an
    // error.
    EXPECT_EQ(vsx::install_path(), std::nullopt);
    write("Other=1\nInstall Path=/opt/dsp tools\n");
    EXPECT_EQ(vsx::install_path(), "/opt/dsp tools");
}

TEST_F(install_path_test, no_such_line_or_an_overlong_value_is_no_path) {
    // The key has to be followed directly by "=": a line without it, or with a longer key, does
    // not count.
    write("Install Path\nInstall Pathx=/a\n");
    EXPECT_EQ(vsx::install_path(), std::nullopt);
    // An overlong value is refused as a whole instead of being cut: 200 characters give no path,
    // 199 come back complete. Every write() replaces the previous content.
    write("Install Path=" + std::string(200, 'd') + "\n");
    EXPECT_EQ(vsx::install_path(), std::nullopt);
    write("Install Path=" + std::string(199, 'd') + "\n");
    EXPECT_EQ(vsx::install_path(), std::string(199, 'd'));
}

TEST(time_stamp, source_date_epoch_gives_that_moment_in_utc) {
    // 1000000000 seconds after the start of 1970 is 01:46:40 UTC on 9 September 2001. The
    // one-digit day is padded with a blank, which keeps the width constant.
    setenv("SOURCE_DATE_EPOCH", "1000000000", 1);
    EXPECT_EQ(vsx::stamp_text(vsx::stamp_time()), "Sun Sep  9 01:46:40 2001");
    unsetenv("SOURCE_DATE_EPOCH");
    // Without the variable the moment cannot be predicted, so the test settles for the width: 24
    // characters, with no line end.
    EXPECT_EQ(vsx::stamp_text(vsx::stamp_time()).size(), 24u);
}

}  // namespace
