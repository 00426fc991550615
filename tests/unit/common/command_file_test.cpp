/*
 * Exercises vsx::expand_command_files, which rewrites an argument vector in place, putting the
 * lines of a file where an "@name" argument stood. The fixture creates a temporary directory
 * before a test and removes it afterwards. A test writes its command files there, builds the
 * vector from their paths, expands it and compares the whole vector, so order and count are
 * checked along with the text.
 */
#include "common/command_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/program_exit.hpp"

namespace {

using args = std::vector<std::string>;

class command_file_test : public ::testing::Test {
protected:
    // The test name keeps the directories of these tests apart. current_test_info() can be used
    // here because gtest builds the fixture while its test is the current one.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("cmdfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name, const std::string& content) {
        // Binary mode keeps "\r\n" as given on any platform. The unnamed stream closes at the end
        // of the statement, so the content is on disk before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << content;
        return (dir / name).string();
    }
};

TEST_F(command_file_test, lines_replace_the_argument_in_place) {
    args a{"prog", "a", "@" + file("f", "-l\n-c\n"), "b"};
    vsx::expand_command_files(a);
    EXPECT_EQ(a, (args{"prog", "a", "-l", "-c", "b"}));
}

TEST_F(command_file_test, each_line_is_one_argument_exactly_as_written) {
    args a{"prog", "@" + file("f", "-o out.obj\n\n \"q\" \n@inner\nlast")};
    vsx::expand_command_files(a);
    // Blanks stay, an empty line is an empty argument, quotes mean nothing,
    // "@" lines are not expanded again, the last line keeps its characters.
    EXPECT_EQ(a, (args{"prog", "-o out.obj", "", " \"q\" ", "@inner", "last"}));
}

TEST_F(command_file_test, two_command_files_expand_in_order_and_empty_ones_vanish) {
    // "2\r\n" must give "2", so the carriage return goes with the line end. The file without bytes
    // adds no argument, unlike an empty line, which adds an empty one.
    args a{"prog", "@" + file("one", "1\n"), "x", "@" + file("none", ""), "@" + file("two", "2\r\n3\n")};
    vsx::expand_command_files(a);
    EXPECT_EQ(a, (args{"prog", "1", "x", "2", "3"}));
}

TEST_F(command_file_test, a_line_longer_than_1023_characters_splits) {
    // A line of exactly 1023 characters stays one argument, and its newline adds no empty one
    // after it. Of 1025 characters the first 1023 make one argument and "cc" the next.
    std::string exact(1023, 'a');
    std::string longer = std::string(1023, 'b') + "cc";
    args a{"prog", "@" + file("f", exact + "\n" + longer + "\n")};
    vsx::expand_command_files(a);
    EXPECT_EQ(a, (args{"prog", exact, std::string(1023, 'b'), "cc"}));
}

TEST_F(command_file_test, a_missing_file_ends_with_status_2) {
    args a{"prog", "@" + (dir / "missing").string()};
    testing::internal::CaptureStderr();
    // The exit is a thrown program_exit, so the test process lives on to check the status and the
    // captured message.
    try {
        vsx::expand_command_files(a);
        FAIL() << "no exit";
    } catch (const vsx::program_exit& e) {
        EXPECT_EQ(e.status, 2);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't open @-file \"" + (dir / "missing").string() + "\"\n");
}

}  // namespace
