#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "klink/link_context.hpp"

// What the overlay files share among themselves.
namespace klink {

inline constexpr std::size_t overlay_file_limit = 128;
inline constexpr std::size_t region_overlay_limit = 32;

// Appends a new overlay with the next number; gives its position.
index ovl_create(link_context& ctx);

// The region of a number (its position), made when asked; none for a
// number below 1 or a region not made.
index get_region(link_context& ctx, long number, bool create);

void add_ovly_to_region(link_context& ctx, index overlay, index region);

// The region an overlay runs in, or nothing.
overlay_region* region_of(link_context& ctx, const overlay_record& o);

// The first segment of a name (and of the memory, when not 0); none when
// there is no such segment.
index find_seg(link_context& ctx, const std::string& name, memory_space memory);

void ov_regions_segments(link_context& ctx);

// A number as C reads it: decimal, "0x" hexadecimal or leading-0 octal.
// False when the text does not start with one.
bool parse_number(std::string_view text, long& value, std::size_t* used = nullptr);

// A load type word: 1 BYTE, 2 HOST, 3 SPORT, else 4 with the word as load segment.
void set_load_type(overlay_record& o, std::string_view word);

// The region's segment name, warning when another one is already set.
void set_region_segment(link_context& ctx, const overlay_record& o, index region, std::string_view name);

// The region's memory from "P" or "D"; function is the caller named in the messages.
void set_region_memory(link_context& ctx, index region, std::string_view value, const char* function);

void write_split_commands(link_context& ctx);

}  // namespace klink
