#pragma once

#include "kmac/context.hpp"
#include "kmac/token.hpp"

#include <string>
#include <string_view>

namespace kmac {

// Reads the input stack as tokens. Blanks, tabs, line ends and comments are
// copied to the .app as soon as they are read and never reach the grammar;
// the end of an included file continues in the including one.
class scanner {
public:
    explicit scanner(macro_context& context) : context_(context) {}

    // With write_plain, a name that is no keyword, macro or constant and a
    // one-character punctuation token are written to the .app as the
    // top level would write them, and scanning goes on.
    token next(bool write_plain = false);

private:
    token identifier(std::size_t start, std::size_t end);
    void copy_plain_stretch();
    // Counts the line end just before text[end] (and, for GNU-style
    // messages, where the next line of the main input starts).
    void line_ended(std::string_view text, std::size_t end);
    void copy(std::size_t start, std::size_t end);

    macro_context& context_;
    bool in_brace_comment_ = false;
    std::string name_;  // the name being written, reused
};

}  // namespace kmac
