#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

#include "klink/link_context.hpp"

namespace klink {

// Image and symbol files open and close with marks: this character twice,
// then a letter.
inline constexpr char mark_escape = 0x1B;

// A boot page of memory in an image; a booting processor holds the addresses
// up to internal_boot_limit inside.
inline constexpr std::int64_t boot_page_size = 0x800;
inline constexpr std::int64_t internal_boot_limit = 0x7FF;

// The page of an address, for the page operator of a reference.
inline constexpr std::int64_t memory_page_size = 0x4000;

// One output image being written: its file, the block open in it and the
// sums of its closed blocks.
struct image_stream {
    std::FILE* file = nullptr;  // where the lines go: the stream of output
    std::string name;
    bool block_open = false;
    std::uint32_t block_start = 0;
    std::uint32_t image_sum = 0;  // the block sums of the closed blocks
    std::uint32_t block_sum = 0;
    std::string line;  // the word line being formatted, reused
    // The lines not yet given to the file: they go in pieces of some
    // kilobytes rather than a call per line. They are the first
    // pending_size characters of pending, whose size is the room made for
    // them, so that a line is written in place without growing a string.
    std::string pending;
    std::size_t pending_size = 0;
};

// Gives the pending lines to the file. Whoever takes the file away from the
// stream (to put it in place, or at the end of the pass) flushes first.
void flush_image(image_stream& image);
// Forgets the pending lines: the file is being given up.
void drop_pending(image_stream& image);

// The start and end marks of an image file.
void write_start_mark(image_stream& image);
void write_end_mark(image_stream& image);

// Opens a block: the header "@" + memory letter + type letter, then its
// start address with the given number of digits.
void open_block(image_stream& image, char memory, char type, std::int64_t start, int digits);

// One word line of the open block, with the given digits and an optional
// annotation after a blank; the word (as written) joins the block sum.
// Words outside a block are dropped: they would break the file.
void write_word(image_stream& image, std::uint32_t word, int digits, std::string_view annotation = {});

// A word line written exactly as the characters given, summed as value.
void write_word_text(image_stream& image, std::string_view text, std::uint32_t value);

// Closes the open block with its checksum line.
void close_block(image_stream& image);

// The digits of a block start address: 6 on a paged processor, else 4.
int address_digits(const link_context& ctx);

// What the image writer keeps while it reads the code and the data of the
// modules; fix_code_word and write_init_record work on it.
struct image_pass {
    image_stream main;
    image_stream* overlay = nullptr;  // the open overlay image, if any
    image_stream* current = &main;
    index module = none;  // the current module's record
    int page = 0;         // the boot page index being written
    bool byte_records = false;
    std::string input_name;  // the object file being read
    // The image files, put in place once whole: the main image, and each
    // overlay's image, which its code and then its data go into.
    std::unique_ptr<vsx::output_file> main_output;
    std::unordered_map<index, std::unique_ptr<vsx::output_file>> overlay_outputs;

    image_pass() = default;
    image_pass(const image_pass&) = delete;
    image_pass& operator=(const image_pass&) = delete;
};

// Makes the overlay image current for a block of an overlay, else the main
// image.
void route_stream(const link_context& ctx, image_pass& pass, index allocation);

}  // namespace klink
