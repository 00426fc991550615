#include "kasm/intermediates.hpp"

#include <array>
#include <fstream>
#include <sys/stat.h>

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

void intermediate_sniffer::feed(std::string_view chunk) {
    for (char c : chunk) {
        if (c == '\0') foreign_ = true;
        if (c == '\n') {
            end_line();
        } else if (head_.size() < head_length) {
            head_.push_back(c);
        }
    }
}

void intermediate_sniffer::end_line() {
    if (is_c_directive(head_)) foreign_ = true;
    head_.clear();
}

bool intermediate_sniffer::finish() {
    end_line();
    return !foreign_;
}

bool may_replace(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    intermediate_sniffer sniffer;
    std::string chunk(65536, '\0');
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        sniffer.feed(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
    }
    return sniffer.finish();
}

}  // namespace kasm
