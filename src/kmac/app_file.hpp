#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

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
    struct closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, closer> file_;
};

}  // namespace kmac
