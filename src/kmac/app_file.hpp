#pragma once

#include <string>
#include <string_view>

#include "common/file_handle.hpp"

namespace kmac {

// The expanded output. Text goes straight to the file, so whatever was
// written stays when a run ends early.
class app_file {
public:
    // Creates or empties the file; false when it cannot be opened.
    bool open(const std::string& name);
    void close();

    void write(std::string_view text);
    void put(char c);

private:
    vsx::file_handle file_;
};

}  // namespace kmac
