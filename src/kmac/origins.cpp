/*
 * Follows the markers in the main input with a stack of origins, so that a line number can be
 * turned into a source path and line. Lines must be announced in order, because locate applies
 * whatever offset the latest marker left.
 */
#include "kmac/origins.hpp"

namespace kmac {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

origin_map::origin_map(std::string main_path) { stack_.push_back({std::move(main_path), 0, 0}); }

void origin_map::line_start(std::string_view text, std::size_t at, long line) {
    std::size_t end = text.find('\n', at);
    std::string_view rest = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (rest.empty() || rest[0] != '#') return;
    constexpr std::string_view include_marker = "#include 1 <";
    constexpr std::string_view end_marker = "#endinclude ";
    if (rest.substr(0, include_marker.size()) == include_marker) {
        std::size_t close = rest.rfind('>');
        if (close == std::string_view::npos || close < include_marker.size()) return;
        std::string path(rest.substr(include_marker.size(), close - include_marker.size()));
        stack_.push_back({std::move(path), line, line});
        return;
    }
    if (rest.substr(0, end_marker.size()) == end_marker) {
        // An end marker with no open include is ignored, which keeps the main file's entry on the
        // stack.
        if (stack_.size() < 2) return;
        long opened_at = stack_.back().marker_line;
        stack_.pop_back();
        stack_.back().offset += line - opened_at;
        return;
    }
    std::size_t digits = rest.size() > 1 && rest[1] == ' ' ? 2 : 1;
    if (digits >= rest.size() || !is_digit(rest[digits])) return;
    long number = 0;
    std::size_t pos = digits;
    // The bound keeps number below 1000000000, which fits a 32-bit long.
    for (; pos < rest.size() && is_digit(rest[pos]) && number < 100000000; ++pos) number = number * 10 + (rest[pos] - '0');
    stack_.back().offset = line + 1 - number;
    std::size_t quote = rest.find('"', pos);
    if (quote != std::string_view::npos) {
        std::size_t close = rest.find('"', quote + 1);
        if (close != std::string_view::npos) stack_.back().path = std::string(rest.substr(quote + 1, close - quote - 1));
    }
}

origin_map::place origin_map::locate(long line) const { return {stack_.back().path, line - stack_.back().offset}; }

}  // namespace kmac
