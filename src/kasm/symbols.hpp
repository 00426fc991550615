#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "kasm/context.hpp"
#include "kasm/text.hpp"

namespace kasm {

// The chain a name belongs to: A-Z 0-25, a-z 26-51, "_" 52, "$" 53; -1 for
// any other first character (an empty name included).
int bucket_of(const std::string& name);

// bucket_of, where a name that belongs to no chain is an internal failure.
int bkt_map(preprocessor_context& ctx, const std::string& name);

// The symbol of that name (cut to its significant length), or nothing.
sym_entry* lookup(preprocessor_context& ctx, const std::string& name);
bool is_defined(const preprocessor_context& ctx, std::string_view name);
// The same for a name already cut to its significant length.
const sym_entry* find_symbol(const preprocessor_context& ctx, std::string_view significant_name);

// The bit of the name filter for a name cut to its significant length.
inline std::size_t filter_bit(std::string_view name) {
    if (name.empty()) return 0;
    const auto first = static_cast<unsigned char>(name.front());
    const auto last = static_cast<unsigned char>(name.back());
    return (name.size() * 977u + first * 31u + last) & 4095u;
}

// False proves the name undefined; true only says it may be. The name is
// cut to its significant length first.
inline bool may_be_defined(const preprocessor_context& ctx, std::string_view name) {
    return ctx.name_filter.test(filter_bit(name.substr(0, name_length)));
}

// The end of the quoted string starting at pos (the position after its
// closing quote) when it closes on the text and holds no backslash and no
// pair of double quotes, so that it is copied as it is; npos otherwise.
inline std::size_t plain_string_end(std::string_view text, std::size_t pos) {
    const std::size_t close = text.find(text[pos], pos + 1);
    if (close == std::string_view::npos) return close;
    if (text.substr(pos + 1, close - pos).find('\\') != std::string_view::npos ||
        text.substr(pos + 1, close - pos + 1).find("\"\"") != std::string_view::npos)
        return std::string_view::npos;
    return close + 1;
}

// Defines a macro from the operand text of a #define line (or of -D),
// starting at pos.
void define(preprocessor_context& ctx, const text16& t, std::size_t pos);

// #undef with the cursor at the name.
void undefine(preprocessor_context& ctx, const text16& t, std::size_t pos);

// The symbols every run starts with, dated by when.
void predefine(preprocessor_context& ctx, const std::tm& when);

bool is_protected(const std::string& name);

}  // namespace kasm
