/*
 * Writes files of chosen sizes into a directory of its own and checks that reading them whole
 * gives back the same bytes, also after the result is moved. Names that cannot be read must give
 * an empty optional.
 */
#include "common/whole_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class input_text_files : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("vsx_whole_file_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        // The temporary stream closes at the end of the statement, so the path returned names a
        // complete file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path dir_;
};

// Small and large files (the large ones get a mapping of their own) read
// back byte for byte, NUL bytes and all, with a NUL byte after the text.
TEST_F(input_text_files, reads_every_byte_and_ends_in_nul) {
    std::string pattern;
    for (int c = 0; c < 256; ++c) pattern += static_cast<char>(c);
    // The sizes lie on both sides of 65536 and of 1 << 20, where an error of one byte would show.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{65537},
                             (std::size_t{1} << 20) - 1, std::size_t{1} << 20, (std::size_t{3} << 20) + 5}) {
        std::string text;
        while (text.size() < size) text += pattern;
        // Whole patterns overshoot: 65537 bytes need 257 of them, 65792 bytes, cut back here.
        text.resize(size);
        std::optional<vsx::whole_file> read = vsx::read_whole_file(write("f" + std::to_string(size), text));
        ASSERT_TRUE(read) << size;
        EXPECT_TRUE(read->view() == text) << size;
        EXPECT_EQ(read->view().data()[size], '\0') << size;
        vsx::whole_file moved = std::move(*read);  // the text goes with it
        EXPECT_TRUE(moved.view() == text) << size;
        EXPECT_EQ(moved.view().data()[size], '\0') << size;
    }
}

TEST_F(input_text_files, missing_files_and_directories_are_not_read) {
    EXPECT_FALSE(vsx::read_whole_file((dir_ / "none").string()));
    EXPECT_FALSE(vsx::can_open((dir_ / "none").string()));
    EXPECT_FALSE(vsx::read_whole_file(dir_.string()));
    EXPECT_TRUE(vsx::can_open(write("here", "x")));
}

}  // namespace
