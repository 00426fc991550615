/*
 * Runs source_text on real files in a scratch directory that is made before each test and removed
 * after it. One test compares the text that open() gives back with the bytes written, and expects
 * nothing for a missing file or a directory. The other follows one text through a move
 * construction and a move assignment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "kcore/file_set.hpp"

namespace {

using namespace kcore;
namespace fs = std::filesystem;

class source_text_test : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X's in place, so it needs a buffer it may
        // change.
        std::string pattern = (fs::temp_directory_path() / "stXXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const char* name, const std::string& text) {
        // The unnamed stream closes at the end of this statement, so the bytes are out before the
        // path is used.
        std::ofstream((dir / name).string(), std::ios::binary) << text;
        return (dir / name).string();
    }

    fs::path dir;
};

// What an input reads as, mapped or not, and what cannot be read.
TEST_F(source_text_test, files_read_as_written_and_the_unreadable_give_nothing) {
    const std::string big(3 * 4096 + 17, 'x');
    // The length given with "a\0b" keeps all three bytes; the literal alone would stop at the NUL.
    const struct {
        const char* name;
        std::string text;
    } rows[] = {{"plain.dsp", ".MODULE m;\nNOP;\n.ENDMOD;\n"},
                {"crlf.dsp", ".MODULE m;\r\n.ENDMOD;\r\n"},
                {"empty.dsp", ""},
                {"pages.dsp", big},
                {"nul.dsp", std::string("a\0b", 3)}};
    for (const auto& row : rows) {
        const std::optional<source_text> text = source_text::open(file(row.name, row.text));
        ASSERT_TRUE(text) << row.name;
        EXPECT_EQ(text->text(), row.text) << row.name;
    }
    EXPECT_FALSE(source_text::open((dir / "missing.dsp").string()));
    EXPECT_FALSE(source_text::open(dir.string()));
}

// A moved text keeps its bytes; the one it came from is empty.
TEST_F(source_text_test, moving_hands_over_the_text) {
    std::optional<source_text> mapped = source_text::open(file("a.dsp", "NOP;\n"));
    ASSERT_TRUE(mapped);
    source_text moved = std::move(*mapped);
    EXPECT_EQ(moved.text(), "NOP;\n");
    EXPECT_EQ(mapped->text(), "");
    source_text copy("AR = 1;\n");
    copy = std::move(moved);
    EXPECT_EQ(copy.text(), "NOP;\n");
}

}  // namespace
