#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace launcher {

// Exit statuses of a launcher that could not start its program, as a shell
// reports a command it cannot find or cannot execute.
constexpr int status_not_found = 127;
constexpr int status_cannot_run = 126;

// The installation a launcher belongs to: the folder above the bin/ that
// holds the launcher's real file.
std::filesystem::path install_root(const std::filesystem::path& launcher_file);

// Where a program lies in an installation.
std::filesystem::path program_file(const std::filesystem::path& root, const std::string& program);

// What the launched program receives: its file, its arguments (the
// launcher's own, argv[0] included, so usage texts read as typed) and the
// environment, with TVN_DSP added when it is not set.
struct launch_plan {
    std::filesystem::path file;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

launch_plan plan_launch(const std::filesystem::path& root, const std::string& program,
                        std::vector<std::string> arguments, std::vector<std::string> environment);

// Runs program from the installation of the running executable in place of
// the launcher. Returns only when it cannot, with the status to exit with,
// after one line on err.
int launch(const std::string& program, int argc, char** argv, char** envp, std::FILE* err);

}  // namespace launcher
