#include "kasm/intermediates.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kasm {
namespace {

// Enough of a line to hold the blanks, the "#" and the directive name.
constexpr std::size_t head_length = 64;

constexpr std::array<std::string_view, 14> c_directives = {
    "define", "undef", "if", "ifdef", "ifndef", "elif", "else", "endif",
    "pragma", "error", "warning", "line", "import", "include",
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A line that is a C preprocessor directive and none of the markers.
bool is_c_directive(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at >= line.size() || line[at] != '#') return false;
    ++at;
    while (at < line.size() && is_blank(line[at])) ++at;
    std::size_t start = at;
    while (at < line.size() && is_letter(line[at])) ++at;
    std::string_view word = line.substr(start, at - start);
    bool known = false;
    for (std::string_view directive : c_directives) known = known || word == directive;
    if (!known) return false;
    // "#include 1 <path>" and "#include 2 \"name\"" are the markers.
    if (word == "include" && at + 1 < line.size() && line[at] == ' ' && is_digit(line[at + 1])) return false;
    return true;
}

}  // namespace

// Only a line whose first character after blanks is "#" can be a
// directive, so the text is searched for "#" rather than walked character by
// character; each line is looked at once, from its start to its first "#".
void intermediate_sniffer::feed(std::string_view chunk) {
    if (foreign_ || chunk.empty()) return;  // nothing fed later can undo it
    if (std::memchr(chunk.data(), '\0', chunk.size()) != nullptr) {
        foreign_ = true;
        return;
    }
    std::size_t pos = 0;
    if (in_line_) {
        // The line the last chunk ended in.
        const std::size_t end = chunk.find('\n');
        const std::size_t length = end == std::string_view::npos ? chunk.size() : end;
        head_.append(chunk.substr(0, std::min(length, head_length - std::min(head_.size(), head_length))));
        if (end == std::string_view::npos) return;
        end_line();
        pos = end + 1;
    }
    // [pos, whole) holds whole lines; the rest starts a line the next chunk ends.
    const std::size_t last_end = chunk.rfind('\n');
    const std::size_t whole = last_end == std::string_view::npos || last_end < pos ? pos : last_end + 1;
    while (pos < whole && !foreign_) {
        const void* found = std::memchr(chunk.data() + pos, '#', whole - pos);
        if (found == nullptr) break;
        const auto hash = static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data());
        // The start of the line holding it: pos is a line start, and no "#"
        // lies between pos and hash.
        const std::size_t previous_end = chunk.rfind('\n', hash);
        const std::size_t start = previous_end == std::string_view::npos || previous_end < pos ? pos : previous_end + 1;
        const std::size_t end = chunk.find('\n', hash);  // found: the line is whole
        const std::string_view line = chunk.substr(start, end - start);
        if (is_c_directive(line.substr(0, head_length))) foreign_ = true;
        pos = end + 1;
    }
    in_line_ = whole < chunk.size();
    if (in_line_) head_.assign(chunk.substr(whole, std::min(chunk.size() - whole, head_length)));
}

void intermediate_sniffer::end_line() {
    if (is_c_directive(head_)) foreign_ = true;
    head_.clear();
    in_line_ = false;
}

bool intermediate_sniffer::finish() {
    if (!foreign_) end_line();
    return !foreign_;
}

bool may_replace(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    intermediate_sniffer sniffer;
    std::vector<char> chunk(std::size_t{1} << 18);
    // A read error ends the look at what was read so far; a C directive
    // already seen decides without the rest.
    while (!sniffer.foreign()) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        sniffer.feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    ::close(fd);
    return sniffer.finish();
}

}  // namespace kasm
