#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kmac/app_file.hpp"
#include "common/whole_file.hpp"

namespace kmac {

// One open input: the whole text of the file and the reading position.
struct input_file {
    std::string name;
    vsx::whole_file text;
    std::size_t position = 0;
    int saved_line = 0;  // the including file's line counter
};

// The main input at depth 0 and the .INCLUDE files opened from it, at most
// ten deep.
class input_stack {
public:
    static constexpr int deepest = 10;

    void push_main(std::string name, vsx::whole_file text);
    // Opens an included file under the next depth and writes its start
    // marker.
    void push_include(std::string name, vsx::whole_file text, app_file& app);
    // Ends the innermost included file and writes its end marker.
    void pop_include(app_file& app);

    int depth() const { return static_cast<int>(files_.size()) - 1; }
    bool full() const { return depth() >= deepest; }
    input_file& current() { return files_.back(); }
    const std::string& current_name() const { return files_.back().name; }

    // One more than the number of the line being read.
    int line = 2;

private:
    std::vector<input_file> files_;
};

}  // namespace kmac
