/*
 * Keeps the open inputs as a stack, saving and restoring the shared line counter around each
 * included file and framing its text in the .app with markers.
 */
#include "kmac/input_stack.hpp"

#include "common/format.hpp"

namespace kmac {

void input_stack::push_main(std::string name, vsx::whole_file text) {
    files_.clear();
    files_.push_back({std::move(name), std::move(text), 0, 0});
    line = 2;
}

void input_stack::push_include(std::string name, vsx::whole_file text, app_file& app) {
    app.write(vsx::format_text("#include %d \"%s\"\n", depth() + 1, name.c_str()));
    files_.push_back({std::move(name), std::move(text), 0, line});
    line = 2;
}

void input_stack::pop_include(app_file& app) {
    // The marker needs the name and depth of the entry, so it comes before the pop.
    app.write(vsx::format_text("#endinclude %d \"%s\"", depth(), files_.back().name.c_str()));
    line = files_.back().saved_line;
    files_.pop_back();
}

}  // namespace kmac
