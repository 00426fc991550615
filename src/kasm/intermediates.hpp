#pragma once

#include <string>
#include <string_view>

namespace kasm {

// Whether text could have been written by kasm (a preprocessed file) or by
// kmac (an expanded file). Neither ever writes a C preprocessor directive:
// kasm turns every directive into an empty line or one of its markers
// ("#include 1 <path>", "#endinclude n", "#n" line markers), and kmac's own
// markers are "#include n", "#endinclude", "#macro", "#endmacro" and
// "#const". A C or C++ source of the same name (prog.cpp beside prog.dsp)
// nearly always has one (#include <...>, #define, #pragma, #if), and a
// file holding a NUL byte is no text at all.
class intermediate_sniffer {
public:
    void feed(std::string_view chunk);
    // True once what was fed proves the text is not an intermediate;
    // nothing fed after can change that.
    bool foreign() const { return foreign_; }
    // Whether what was fed, taken to its end, may be an intermediate.
    bool finish();

private:
    void end_line();

    std::string head_;  // the start of a line a chunk ended in, enough to see a directive
    bool in_line_ = false;  // the last chunk ended inside a line
    bool foreign_ = false;
};

// Whether the file at path, which exists, may be replaced as a leftover
// intermediate (a file that is not a regular file is left to the writer).
bool may_replace(const std::string& path);

}  // namespace kasm
