/*
 * Checks how the command line is read and how the input and output names follow from the file
 * argument.
 */
#include "kmac/command_line.hpp"

#include <gtest/gtest.h>

namespace {

// A final ".dsp" is dropped first. "x.app.dsp" thus becomes "x.app", which gets ".cpp" added for
// input and serves as output unchanged. "x.CPP" already counts as an input name, yet for output it
// keeps its ending and gains ".app".
TEST(command_line, file_names_replace_the_extension) {
    struct row {
        const char* file;
        const char* input;
        const char* output;
    };
    for (const row& r : std::initializer_list<row>{
             {"prog", "prog.cpp", "prog.app"},
             {"prog.dsp", "prog.cpp", "prog.app"},
             {"prog.cpp", "prog.cpp", "prog.app"},
             {"a.b.dsp", "a.b.cpp", "a.b.app"},
             {"x.CPP.dsp", "x.CPP", "x.CPP.app"},
             {"x.app.dsp", "x.app.cpp", "x.app"},
             {"dir.v2/prog", "dir.v2/prog.cpp", "dir.v2/prog.app"},
             {"dir.v2\\prog", "dir.v2\\prog.cpp", "dir.v2\\prog.app"},
             {"", ".cpp", ".app"},
         }) {
        EXPECT_EQ(kmac::input_file_name(r.file), r.input) << r.file;
        EXPECT_EQ(kmac::output_file_name(r.file), r.output) << r.file;
    }
}

TEST(command_line, switches) {
    using args = std::vector<std::string>;
    // The "2" is taken as the value of -m and not as a file. The "f" after -i is no level, so it
    // remains the file.
    kmac::command_line line = kmac::read_command_line(args{"kmac", "-m", "2", "-c", "-o", "-x", "-r", "-i", "f"});
    EXPECT_FALSE(line.show_usage);
    EXPECT_EQ(line.file, "f");
    EXPECT_TRUE(line.case_sensitive);
    EXPECT_TRUE(line.remove_input);

    line = kmac::read_command_line(args{"kmac", "f"});
    EXPECT_FALSE(line.case_sensitive);
    EXPECT_FALSE(line.remove_input);

    // -i takes only a following level; "x" is then a second file.
    line = kmac::read_command_line(args{"kmac", "-i", "x", "f"});
    EXPECT_TRUE(line.show_usage);
    EXPECT_EQ(line.usage_status, 1);
}

}  // namespace
