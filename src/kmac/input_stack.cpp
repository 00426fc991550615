#include "kmac/input_stack.hpp"

#include <cstdio>

#include "common/file_handle.hpp"
#include "common/format.hpp"

namespace kmac {

void input_stack::push_main(std::string name, std::string text) {
    files_.clear();
    files_.push_back({std::move(name), std::move(text), 0, 0});
    line = 2;
}

void input_stack::push_include(std::string name, std::string text, app_file& app) {
    app.write(vsx::format_text("#include %d \"%s\"\n", depth() + 1, name.c_str()));
    files_.push_back({std::move(name), std::move(text), 0, line});
    line = 2;
}

void input_stack::pop_include(app_file& app) {
    app.write(vsx::format_text("#endinclude %d \"%s\"", depth(), files_.back().name.c_str()));
    line = files_.back().saved_line;
    files_.pop_back();
}

bool can_open(const std::string& name) {
    return vsx::file_handle(std::fopen(name.c_str(), "r")) != nullptr;
}

std::optional<std::string> read_file(const std::string& name) {
    vsx::file_handle file(std::fopen(name.c_str(), "r"));
    if (!file) return std::nullopt;
    constexpr std::size_t chunk = 65536;
    std::string text;
    for (;;) {
        std::size_t old_size = text.size();
        text.resize(old_size + chunk);
        std::size_t got = std::fread(text.data() + old_size, 1, chunk, file.get());
        text.resize(old_size + got);
        if (got < chunk) break;
    }
    if (std::ferror(file.get())) return std::nullopt;
    return text;
}

}  // namespace kmac
