#pragma once

#include <cstdio>
#include <string>

// The whole text written to a stream so far, read back from its start.
inline std::string file_text(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}
