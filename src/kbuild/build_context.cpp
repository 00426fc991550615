/*
 * Makes table keys from names, folding only the letters a-z by hand, whatever the locale.
 */
#include "kbuild/build_context.hpp"

namespace kbuild {

std::string build_context::table_name(std::string_view text) const {
    std::string name(text.substr(0, name_length));
    if (!case_sensitive)
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

}  // namespace kbuild
