/*
 * Replaces the launcher's process with the program of the same installation. launch finds its own
 * real file, derives the root from it, has plan_launch settle file, arguments and environment, and
 * hands these to execve. Control comes back only on failure, which is reported and turned into an
 * exit status.
 */
#include "launcher/launcher.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "launcher/messages.hpp"

namespace launcher {
namespace {

constexpr const char* root_variable = "TVN_DSP";

// The '=' must follow the name directly: "TVN_DSP2=x" does not match, while "TVN_DSP=" does.
bool sets_variable(const std::string& entry, const std::string& name) {
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
}

// The pointers lead into the strings of texts, so texts must outlive them unchanged. The closing
// null is how execve finds the end of the list.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// For /opt/x/bin/tool the first step gives /opt/x/bin and the second /opt/x.
std::filesystem::path install_root(const std::filesystem::path& launcher_file) {
    return launcher_file.parent_path().parent_path();
}

std::filesystem::path program_file(const std::filesystem::path& root, const std::string& program) {
    return root / "56xx" / "etc" / program;
}

launch_plan plan_launch(const std::filesystem::path& root, const std::string& program,
                        std::vector<std::string> arguments, std::vector<std::string> environment) {
    launch_plan plan;
    plan.file = program_file(root, program);
    // With no argv[0] to pass on, the program's name stands in, so the list is never empty.
    if (arguments.empty()) arguments.push_back(program);
    plan.arguments = std::move(arguments);
    // An empty TVN_DSP counts as set: the programs see what the user gave.
    bool has_root = false;
    for (const std::string& entry : environment)
        if (sets_variable(entry, root_variable)) has_root = true;
    if (!has_root) environment.push_back(std::string(root_variable) + "=" + root.string());
    plan.environment = std::move(environment);
    return plan;
}

int launch(const std::string& program, int argc, char** argv, char** envp, std::FILE* err) {
    // The real file, through every symbolic link, so that a link to the
    // launcher from elsewhere still finds this installation.
    std::error_code failure;
    // The error_code overload reports failure through its argument instead of throwing, so it can
    // become a message and a status.
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", failure);
    if (failure) {
        report(err, message::no_own_path, program.c_str(), failure.message().c_str());
        return status_not_found;
    }
    std::vector<std::string> arguments(argv, argv + argc);
    std::vector<std::string> environment;
    for (char** entry = envp; entry && *entry; ++entry) environment.emplace_back(*entry);
    launch_plan plan = plan_launch(install_root(self), program, std::move(arguments), std::move(environment));

    if (!std::filesystem::is_regular_file(plan.file, failure)) {
        report(err, message::broken_install, program.c_str(), plan.file.c_str());
        return status_not_found;
    }
    std::vector<char*> argument_pointers = pointers_to(plan.arguments);
    std::vector<char*> environment_pointers = pointers_to(plan.environment);
    execve(plan.file.c_str(), argument_pointers.data(), environment_pointers.data());
    // Saved at once, since reporting may itself change errno.
    int error = errno;
    report(err, message::cannot_run, program.c_str(), plan.file.c_str(), std::strerror(error));
    // ENOENT is still possible after the check above, for instance when a script's interpreter is
    // missing.
    return error == ENOENT ? status_not_found : status_cannot_run;
}

}  // namespace launcher
