#pragma once

// Shared pieces of the fuzz targets: a scratch directory to run each input
// in, argument vectors cut from the input, and the checks that turn a quiet
// misbehaviour (a lost file descriptor, a file left behind) into a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/program_exit.hpp"

namespace fuzz {

// The input as text (bytes kept as they are, NULs included).
std::string_view as_text(const std::uint8_t* data, std::size_t size);

// Sends the program's standard output to /dev/null and takes standard input
// from it, unless VSX_FUZZ_VERBOSE is set (handy when replaying one input).
void silence_console();

// How often word stands in text (overlapping matches count).
std::size_t count_of(std::string_view text, std::string_view word);

// Whether a file name is one the programs give an output while they write
// it: "tmpx" and the six letters or digits that make it unique, nothing more
// (a member or module may well be called "untmpx" or "tmpx1.cde").
bool is_temporary_name(std::string_view file_name);

// A private directory under the temporary directory, made once per process,
// with a working directory and a temporary directory of its own (TMPDIR
// points there for the runs). reset() empties both and makes the working
// directory current until the guard it gives goes out of scope (libFuzzer's
// own paths stay relative to where it was started).
class scratch {
public:
    class inside {
    public:
        explicit inside(std::string home) : home_(std::move(home)) {}
        ~inside();
        inside(const inside&) = delete;
        inside& operator=(const inside&) = delete;

    private:
        std::string home_;
    };

    scratch();
    ~scratch();
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;
    [[nodiscard]] inside reset() const;
    void write(const std::string& name, std::string_view bytes) const;
    bool exists(const std::string& name) const;
    // Paths of the regular files in the working tree, relative to it, sorted.
    std::vector<std::string> files() const;
    // A finding when the run left a temporary file behind, in the temporary
    // directory or as an unfinished output in the working tree.
    void check_temporaries(const char* program) const;

private:
    std::string root_;
    std::string path_;
    std::string temporary_;
};

// One argument per line of text; a CR before the line end is kept. Every
// argument is confined to the scratch directory (confine_path).
std::vector<std::string> argument_lines(std::string_view text);

// Rewrites an argument that could reach outside the working directory (an
// absolute path, a ".." step, a switch or "@" followed by either) so that it
// cannot: the runs delete and write files by the names they are given.
std::string confine_path(std::string arg);

// The text of a command file or list file whose lines become arguments,
// every line confined as above (and ended with a line end).
std::string confine_lines(std::string_view text);

// The text before and after the first separator; all text and nothing when
// the separator is missing.
std::pair<std::string_view, std::string_view> split_once(std::string_view text, std::string_view separator);

// The pieces between separators, at most `count` (the last one keeps the
// rest), padded with empty pieces up to `count`: one input, several files.
std::vector<std::string_view> split_pieces(std::string_view text, std::string_view separator, std::size_t count);

// The lowest free file descriptor. Taken before and after a run, a change
// means the run left a file open (or closed one it did not own).
int lowest_free_descriptor();
void check_descriptors(int before, const char* program);

// Reports a finding and aborts, so libFuzzer keeps the input.
[[noreturn]] void finding(const char* what, const std::string& detail);

// Runs one program in-process and gives its exit status: a status returned
// or carried by vsx::program_exit is an answer, anything else escapes to
// libFuzzer as a finding. Every descriptor it opens must be closed again.
template <class Run>
int run_program(const char* program, Run run) {
    int before = lowest_free_descriptor();
    int status;
    try {
        status = run();
    } catch (const vsx::program_exit& exit) {
        status = exit.status;
    }
    check_descriptors(before, program);
    return status;
}

// The same for a run in the scratch directory, which must also leave no
// temporary file behind.
template <class Run>
int run_program(const scratch& dir, const char* program, Run run) {
    int status = run_program(program, run);
    dir.check_temporaries(program);
    return status;
}

}  // namespace fuzz
