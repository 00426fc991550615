/*
 * Formats printf-style text into a string sized to fit; the two variadic functions pass their
 * arguments through vformat_text.
 */
#include "common/format.hpp"

#include <vector>

namespace vsx {

std::string vformat_text(const char* format, std::va_list args) {
    std::va_list probe;
    // Measuring uses up an argument list, so it runs on a copy and leaves args for the real pass.
    va_copy(probe, args);
    int length = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    // A formatting error and an empty result both give an empty string.
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    // The extra byte is for the terminating null, which falls on the string's own terminator.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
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
    std::string text = vformat_text(format, args);
    va_end(args);
    std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace vsx
