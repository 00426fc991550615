/*
 * Gives the fuzz targets a private directory tree to run in, cuts their input into texts and
 * arguments, and checks what a run leaves behind. A target calls reset(), keeps the returned guard
 * alive while it writes its files and runs the program, and then looks at the tree that remains. A
 * failed check ends in finding(), which aborts the process. The splitting helpers return views
 * into the input, so that buffer must outlive the pieces.
 */
#include "harness.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fuzz {

namespace fs = std::filesystem;

std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// silence_console leaves standard error alone, so the message still shows.
void finding(const char* what, const std::string& detail) {
    std::fprintf(stderr, "==FUZZ FINDING== %s: %s\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

void silence_console() {
    if (std::getenv("VSX_FUZZ_VERBOSE")) return;
    int null = open("/dev/null", O_RDWR);
    if (null < 0) return;
    // Text still buffered must go out before the descriptor is replaced, or it would end up in
    // /dev/null.
    std::fflush(stdout);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    close(null);
}

scratch::scratch() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vsx-fuzz-XXXXXX";
    // mkdtemp fills in the X's in place, so it needs a writable buffer ending in NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) finding("setup", "cannot make the scratch directory " + pattern);
    root_ = name.data();
    path_ = root_ + "/work";
    temporary_ = root_ + "/tmp";
    fs::create_directories(path_);
    fs::create_directories(temporary_);
    // A scratch constructed later in this process would take this value as its base and sit inside
    // temporary_, which reset() empties.
    setenv("TMPDIR", temporary_.c_str(), 1);
}

scratch::~scratch() {
    std::error_code ignored;
    // The error code keeps the destructor from throwing. An abort in finding() skips static
    // destructors, so a static scratch then stays on disk.
    fs::remove_all(root_, ignored);
}

scratch::inside::~inside() {
    std::error_code ignored;
    fs::current_path(home_, ignored);
}

scratch::inside scratch::reset() const {
    std::error_code ignored;
    // Taken before the directory changes, since the guard returns to it.
    std::string home = fs::current_path(ignored).string();
    fs::current_path(path_);
    // Only the entries are removed: the directories themselves stay, one being the current
    // directory and the other named by TMPDIR.
    for (const std::string& dir : {path_, temporary_})
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path(), ignored);
    // The guard can't be copied, so it is constructed directly in the caller, and its destructor
    // runs once.
    return inside(home);
}

void scratch::write(const std::string& name, std::string_view bytes) const {
    // An absolute name would replace path_ in this join, so names must be relative.
    fs::path file = fs::path(path_) / name;
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) finding("setup", "cannot write " + file.string());
}

bool scratch::exists(const std::string& name) const {
    std::error_code ignored;
    return fs::exists(fs::path(path_) / name, ignored);
}

std::vector<std::string> scratch::files() const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_, ignored))
        if (entry.is_regular_file(ignored)) names.push_back(fs::relative(entry.path(), path_, ignored).string());
    // Directory order is unspecified; sorting makes the first name reported repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// "sub/tmpxAb12Z9" is cut to its last ten characters and matches; "tmpx1.cde" has only nine and
// does not.
bool is_temporary_name(std::string_view file_name) {
    const std::size_t slash = file_name.rfind('/');
    if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
    if (file_name.size() != 10 || file_name.substr(0, 4) != "tmpx") return false;
    // The cast matters because isalnum is undefined for negative char values.
    for (char c : file_name.substr(4))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

void scratch::check_temporaries(const char* program) const {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(temporary_, ignored))
        finding("temporary file", std::string(program) + " left " + entry.path().filename().string());
    // An output is written to a "tmpx" file beside its final name and renamed
    // into place; one left in the working tree is an output cut off.
    for (const std::string& name : files())
        if (is_temporary_name(name))
            finding("unfinished output", std::string(program) + " left " + name);
}

std::string confine_path(std::string arg) {
    // A "/" may stay only in a plain relative path: one that starts with a
    // name (after an "@" of a command file), has nothing but name characters
    // before its first "/" and no ".." step. Anything else, "-o/etc/x" or
    // "a=/x" included, loses its slashes.
    std::size_t start = !arg.empty() && arg[0] == '@' ? 1 : 0;
    std::string_view path = std::string_view(arg).substr(start);
    std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) return arg;
    auto name_character = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    };
    // A slash at position 0 is an absolute path: "@/etc/x" fails here and becomes "@_etc_x".
    bool plain = slash > 0 && std::all_of(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(slash), name_character);
    // Only a whole ".." step counts: "sub/../x" becomes "sub_.._x", while "a..b/c" is kept.
    for (std::size_t at = path.find(".."); plain && at != std::string_view::npos; at = path.find("..", at + 1)) {
        bool step_start = at == 0 || path[at - 1] == '/';
        bool step_end = at + 2 == path.size() || path[at + 2] == '/';
        plain = !(step_start && step_end);
    }
    if (!plain) std::replace(arg.begin() + static_cast<std::ptrdiff_t>(start), arg.end(), '/', '_');
    return arg;
}

std::string confine_lines(std::string_view text) {
    std::string confined;
    for (const std::string& line : argument_lines(text)) {
        confined += line;
        confined += '\n';
    }
    return confined;
}

std::vector<std::string> argument_lines(std::string_view text) {
    std::vector<std::string> args;
    // Empty lines inside the text give empty arguments, but a final line end adds none: "a\n\nb\n"
    // gives "a", "" and "b".
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        args.push_back(confine_path(std::string(text.substr(0, end))));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return args;
}

std::pair<std::string_view, std::string_view> split_once(std::string_view text, std::string_view separator) {
    std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + separator.size())};
}

std::vector<std::string_view> split_pieces(std::string_view text, std::string_view separator, std::size_t count) {
    std::vector<std::string_view> pieces;
    // With count 3, "a|b|c|d" split at "|" gives "a", "b" and "c|d".
    while (pieces.size() + 1 < count) {
        std::size_t at = text.find(separator);
        if (at == std::string_view::npos) break;
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    pieces.push_back(text);
    // Callers index pieces up to count - 1 without checking; max keeps the single piece when count
    // is 0.
    pieces.resize(std::max(count, pieces.size()));
    return pieces;
}

int lowest_free_descriptor() {
    // POSIX open returns the lowest unused number, and closing it at once leaves that number free
    // again.
    int fd = open("/dev/null", O_RDONLY);
    if (fd >= 0) close(fd);
    return fd;
}

void check_descriptors(int before, const char* program) {
    int after = lowest_free_descriptor();
    if (after != before)
        finding("file descriptor", std::string(program) + " changed the lowest free descriptor from " +
                                       std::to_string(before) + " to " + std::to_string(after));
}

std::size_t count_of(std::string_view text, std::string_view word) {
    std::size_t count = 0;
    // Stepping by one finds overlaps: "aa" stands twice in "aaa".
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

}  // namespace fuzz

// Every target runs with the console silenced, unless VSX_FUZZ_VERBOSE is set.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silence_console();
    return 0;
}
