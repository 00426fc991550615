/*
 * Checks that outputs appear under their final name only on commit, and that temporary files and
 * directories go away on every path tested, a signal included. Each fixture test works in a fresh
 * directory, where the number of entries reveals leftovers. The registered cleanup count shows
 * whether objects gave up their registration, so it must be back at 0 once they are destroyed.
 */
#include "common/output_file.hpp"
#include "common/private_temp_dir.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class output_file_test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "outXXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs a modifiable string.
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts the direct entries only; 1 means that just the output is there.
    std::size_t entries() { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); }

    fs::path dir;
};

TEST_F(output_file_test, commit_replaces_the_old_file_whole) {
    fs::path out = dir / "a.obj";
    // The unnamed stream is closed at the end of this statement, so the old text is on disk before
    // the output is opened.
    std::ofstream(out) << "old";
    {
        vsx::output_file file(out.string());
        file.write("new ");
        // Text put straight into the stream must land after what write() was given.
        std::fputs("text", file.stream());
        EXPECT_EQ(read(out), "old");  // nothing under the final name before commit
        EXPECT_EQ(vsx::registered_cleanup_count(), 1u);
        file.commit();
    }
    EXPECT_EQ(read(out), "new text");
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(vsx::registered_cleanup_count(), 0u);
}

// Leaving the block without commit has to discard the half-written text.
TEST_F(output_file_test, a_file_never_committed_leaves_the_old_one_and_no_temp) {
    fs::path out = dir / "a.obj";
    std::ofstream(out) << "old";
    { vsx::output_file file(out.string()); file.write("half"); }
    EXPECT_EQ(read(out), "old");
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(vsx::registered_cleanup_count(), 0u);
}

TEST_F(output_file_test, a_full_device_is_an_error_naming_the_file) {
    if (!fs::exists("/dev/full")) GTEST_SKIP();
    fs::path out = dir / "a.obj";
    // Writes to /dev/full fail with "no space left", and the link leads the output there under an
    // ordinary name.
    fs::create_symlink("/dev/full", out);
    vsx::output_file file(out.string());
    // This write stands outside the try block, so an error met here must be held back until
    // commit, not thrown at once.
    file.write(std::string(100000, 'x'));
    try {
        file.commit();
        FAIL() << "commit succeeded on /dev/full";
    } catch (const vsx::output_error& e) {
        EXPECT_EQ(std::string(e.what()), out.string() + ": No space left on device");
    }
    // The failed commit must not have removed or replaced the link itself.
    EXPECT_TRUE(fs::is_symlink(out));
}

TEST_F(output_file_test, a_symbolic_link_is_written_through) {
    fs::path real = dir / "real.exe";
    std::ofstream(real) << "old";
    // The target is relative, so it has to be resolved from the link's directory, not from the
    // working directory.
    fs::create_symlink("real.exe", dir / "link.exe");
    vsx::write_file_atomically((dir / "link.exe").string(), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link.exe"));
    EXPECT_EQ(read(real), "new");
}

TEST_F(output_file_test, a_missing_directory_is_an_error) {
    // The constructor itself must throw, before anything is written.
    EXPECT_THROW(vsx::output_file((dir / "no" / "a.obj").string()), vsx::output_error);
}

TEST_F(output_file_test, cleanup_paths_unregister_when_moved_and_destroyed) {
    {
        vsx::cleanup_path a(dir.string(), vsx::cleanup_path::kind::directory);
        vsx::cleanup_path b = std::move(a);
        // Still one: the move hands a's registration to b instead of adding another.
        EXPECT_EQ(vsx::registered_cleanup_count(), 1u);
        vsx::cleanup_path c((dir / "x").string());
        EXPECT_EQ(vsx::registered_cleanup_count(), 2u);
    }
    EXPECT_EQ(vsx::registered_cleanup_count(), 0u);
}

}  // namespace

namespace {

// A child with an unfinished output is ended by SIGTERM: the temporary file
// goes, the older output stays, and the child dies of the signal.
TEST(signal_cleanup, a_signal_removes_unfinished_outputs_and_ends_with_the_signal) {
    std::string pattern = (std::filesystem::temp_directory_path() / "sigXXXXXX").string();
    std::filesystem::path dir = mkdtemp(pattern.data());
    std::filesystem::path out = dir / "a.exe";
    std::ofstream(out) << "old";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Installed in the child only, so the test process keeps its own signal handling.
        vsx::install_signal_cleanup();
        vsx::output_file file(out.string());
        file.write("half");
        raise(SIGTERM);
        // Reached only if the signal did not end the child; the parent then sees a normal exit and
        // fails the test. _exit keeps the child from running the parent's exit handlers.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    // One entry means the temporary file is gone and a.exe remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(private_temp_dir, is_private_and_removed_with_its_files) {
    std::string path;
    {
        vsx::private_temp_dir dir;
        // Copied out because the path is still needed after dir is destroyed.
        path = dir.path();
        EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("tmpx", 0), 0u);
        // The comparison is exact: all rights for the owner and none for group or others.
        EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_all);
        // A file inside makes sure that removal also copes with a directory that is not empty.
        std::ofstream(dir.file("member.obj")) << "x";
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(vsx::registered_cleanup_count(), 0u);
}

}  // namespace
