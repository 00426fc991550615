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

// Defines a macro from the operand text of a #define line (or of -D),
// starting at pos.
void define(preprocessor_context& ctx, const text16& t, std::size_t pos);

// #undef with the cursor at the name.
void undefine(preprocessor_context& ctx, const text16& t, std::size_t pos);

// The symbols every run starts with, dated by when.
void predefine(preprocessor_context& ctx, const std::tm& when);

bool is_protected(const std::string& name);

}  // namespace kasm
