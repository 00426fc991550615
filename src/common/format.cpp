#include "common/format.hpp"

namespace vsx {

std::string vformat_text(const char* format, std::va_list args) {
    // Most texts are short: one pass into a string of a likely size, and a
    // second pass only when the text is longer.
    constexpr std::size_t likely_length = 120;
    std::va_list again;
    va_copy(again, args);
    std::string text(likely_length, '\0');
    int length = std::vsnprintf(text.data(), text.size() + 1, format, args);
    if (length <= 0) {
        va_end(again);
        return {};
    }
    if (static_cast<std::size_t>(length) > likely_length) {
        text.assign(static_cast<std::size_t>(length), '\0');
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    } else {
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

std::string format_text(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = vformat_text(format, args);
    va_end(args);
    return text;
}

void print_to(std::FILE* out, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
}

}  // namespace vsx
