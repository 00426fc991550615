#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace vsx {

// The one checked printf-style helper. Formats are the system's own texts;
// outside text is only ever an argument.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformat_text(const char* format, std::va_list args) __attribute__((format(printf, 1, 0)));

// Formats and writes to a stream in one step.
void print_to(std::FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace vsx
