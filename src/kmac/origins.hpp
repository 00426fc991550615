#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kmac {

// Where a line of the main input came from, read off kasm's markers in it:
// "#include 1 <path>" starts the lines of an included file, "#endinclude"
// ends them and stands for the #include line, and "#n" or "#n \"name\""
// renumbers (and renames) the lines after it. GNU-style messages name that
// file and line rather than the preprocessed file's own.
class origin_map {
public:
    explicit origin_map(std::string main_path = {});

    // The line of the main input numbered line starts at text[at].
    void line_start(std::string_view text, std::size_t at, long line);

    struct place {
        const std::string& path;
        long line;
    };
    place locate(long line) const;

private:
    struct origin {
        std::string path;
        long offset;       // the file's line = the main input's line - offset
        long marker_line;  // where its #include marker stood
    };
    std::vector<origin> stack_;
};

}  // namespace kmac
