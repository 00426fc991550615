/*
 * Splits file names by position alone, without touching the file system. The functions that deal
 * with extensions rest on extension_dot, which in turn uses file_part_start to ignore dots in
 * directory names.
 */
#include "common/name_rules.hpp"

#include <array>

namespace vsx {

std::size_t file_part_start(std::string_view name) {
    std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? 0 : slash + 1;
}

namespace {

std::size_t extension_dot(std::string_view name) {
    std::size_t dot = name.find_last_of('.');
    // In "a.b/c" the last dot is at 1 but the file part starts at 4, so there is no extension.
    if (dot == std::string_view::npos || dot < file_part_start(name)) return std::string_view::npos;
    return dot;
}

}  // namespace

bool has_extension(std::string_view name) { return extension_dot(name) != std::string_view::npos; }

// With no extension the position is npos, and substr then keeps the whole name.
std::string strip_extension(std::string_view name) { return std::string(name.substr(0, extension_dot(name))); }

std::string default_extension(std::string_view name, std::string_view extension) {
    std::string result(name);
    // A final dot counts as an extension, so "prog." gets nothing appended.
    if (!has_extension(name)) result += extension;
    return result;
}

std::string strip_known_extension(std::string_view name) {
    static constexpr std::array<std::string_view, 15> known = {
        ".ach", ".ACH", ".obj", ".OBJ", ".int", ".INT", ".cde", ".CDE",
        ".exe", ".EXE", ".sym", ".SYM", ".map", ".MAP", ".fsl",
    };
    std::size_t dot = extension_dot(name);
    if (dot == std::string_view::npos) return std::string(name);
    std::string_view extension = name.substr(dot);
    // The match is exact in case: "main.OBJ" loses its extension, "main.Obj" keeps it.
    for (std::string_view candidate : known)
        if (extension == candidate) return std::string(name.substr(0, dot));
    return std::string(name);
}

}  // namespace vsx
