#include "common/output_file.hpp"
#include "common/replaced_file.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class replaced_file_test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "replXXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::size_t open_descriptors() {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    }
    // The descriptors handed to the closing thread are closed soon after.
    static bool settles_at(std::size_t count) {
        for (int i = 0; i < 500; ++i) {
            if (open_descriptors() <= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    fs::path dir;
};

// Every commit over an older file holds that file across the rename; none
// of them may keep a descriptor once it is released.
TEST_F(replaced_file_test, outputs_written_over_older_ones_leave_no_descriptor_behind) {
    const fs::path out = dir / "a.exe";
    std::ofstream(out) << "first";
    const std::size_t before = open_descriptors();
    for (int i = 0; i < 300; ++i) {
        vsx::output_file file(out.string());
        file.write("text " + std::to_string(i));
        file.commit(vsx::output_file::older_file::freed_beside);
    }
    EXPECT_EQ(read(out), "text 299");
    EXPECT_TRUE(settles_at(before));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A file with another name is not the replaced file's last: the other name
// keeps the older text.
TEST_F(replaced_file_test, another_name_of_the_older_file_keeps_its_text) {
    const fs::path out = dir / "a.map";
    const fs::path other = dir / "kept.map";
    std::ofstream(out) << "older";
    fs::create_hard_link(out, other);
    vsx::output_file file(out.string());
    file.write("newer");
    file.commit(vsx::output_file::older_file::freed_beside);
    EXPECT_EQ(read(out), "newer");
    EXPECT_EQ(read(other), "older");
}

// Holding a file touches no reader: a pipe with no writer, or a name that
// is missing or a directory, is simply not held.
TEST_F(replaced_file_test, pipes_directories_and_missing_names_are_not_held) {
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::size_t before = open_descriptors();
    for (const fs::path& p : {pipe, dir / "missing", dir}) {
        vsx::replaced_file held(p.string());
        EXPECT_EQ(open_descriptors(), before) << p;
        held.release();
    }
    {
        const fs::path plain = dir / "plain";
        std::ofstream(plain) << "x";
        vsx::replaced_file held(plain.string());
        EXPECT_EQ(open_descriptors(), before + 1);
    }
    EXPECT_EQ(open_descriptors(), before);  // one not released is closed at once
}

}  // namespace
