/*
 * Tells overlay specifications from other command words by looking for a colon with a number after
 * it.
 */
#include "link/overlays.hpp"

#include <cctype>
#include <cstdlib>
#include <string>

#include "link/link_context.hpp"

namespace klink {

bool is_overlay_specification(std::string_view word) {
    std::size_t from = 0;
    std::size_t close = word.find(')');
    if (close != std::string_view::npos) {
        // File names inside the parentheses may hold colons of their own, so the search starts
        // behind them.
        from = close + 1;
    } else if (word.size() >= 3 && std::isalpha(static_cast<unsigned char>(word[0])) && word[1] == ':' &&
               (word[2] == '\\' || word[2] == '/')) {
        // In "c:\a.obj:2" the search must pass the drive's colon, or "\a.obj:2" would be tried as
        // the number.
        from = 3;  // a drive prefix
    }
    std::size_t colon = word.find(':', from);
    if (colon == std::string_view::npos) return false;
    std::string number(word.substr(colon + 1));
    if (number.empty()) return false;
    const char* begin = number.c_str();
    char* end = nullptr;
    // Base 0 also admits 0x10 and octal. Text after the digits is ignored, so "2[x]" passes; end
    // equals begin only when no number was read.
    std::strtol(begin, &end, 0);
    return end != begin;
}

// The overlay machinery takes the requests parse_options collected.
void match_overlay_regions(link_context&) {}
void allocate_overlays(link_context&) {}
void finish_overlays(link_context&) {}

}  // namespace klink
