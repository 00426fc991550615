#pragma once

#include <string_view>

#include "klink/link_context.hpp"

namespace klink {

struct image_pass;
struct image_stream;

// True when a command word is an overlay specification:
// "(f1,f2,...):#[...]" or "file:#[...]", # a number.
bool is_overlay_specification(std::string_view word);

// The overlay words of option parsing, each making its overlay (and its
// region) at once: the default load type of -ovlload, a command-line
// specification, a definition file of -ovfile.
void ovl_load_type(link_context& ctx, const std::string& value);
void ovl_check_argument(link_context& ctx, const std::string& word);
void ovl_def_file(link_context& ctx, const std::string& name);

// True once the link has an overlay.
bool overlays_in_use(const link_context& ctx);

// Matches the regions to the segments once the architecture is loaded.
void match_overlay_regions(link_context& ctx);

// The object pass: before an overlay's first file and after its last.
void ovl_begin_objects(link_context& ctx, index overlay);
void ovl_end_objects(link_context& ctx, index overlay);

// The end of object reading: region lengths, region and table symbols, and
// the overlays' resident blocks handed to the normal placement.
void finish_overlay_objects(link_context& ctx);

// Places the overlays into their regions after the normal placement.
void allocate_overlays(link_context& ctx);

// The code and data passes: an overlay's image around its files, and the
// overlay table once the ordinary files start.
void ovl_open_image(link_context& ctx, image_pass& pass, image_stream& image, index overlay, bool data_pass);
void ovl_close_image(link_context& ctx, image_pass& pass, image_stream& image, index overlay, bool data_pass);
void ovl_write_table(link_context& ctx, image_pass& pass);

// The overlay images and symbol files the link made, which a failed link
// takes along.
void add_overlay_outputs(const link_context& ctx, std::vector<std::string>& names);

// Writes the overlay command files and releases the overlay tables.
void finish_overlays(link_context& ctx);

}  // namespace klink
