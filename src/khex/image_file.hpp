#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace khex {

// One word line of an image block: the word and, in a group link's image
// before its post-processing, the annotation after it.
struct image_word {
    std::uint32_t value = 0;
    std::string annotation;
};

// One block: "@" with its memory and type letters, the start address, the
// words and the checksum line.
struct image_block {
    char memory = 'P';  // 'P' program, 'D' data, 'B' boot memory
    char type = 'A';    // 'A' RAM, 'O' ROM
    std::uint32_t address = 0;
    int address_digits = 4;
    std::vector<image_word> words;
    std::uint32_t stored_checksum = 0;
    std::size_t header_line = 0;  // line numbers, from 1
    std::size_t checksum_line = 0;

    // The start address plus the sum of the words, modulo 2 to the 32nd.
    std::uint32_t computed_checksum() const;
    bool checksum_good() const { return computed_checksum() == stored_checksum; }
};

struct image_file {
    std::vector<image_block> blocks;
};

// Reads the text of an executable image (path names it in a fault): the
// start mark, blocks, the end mark. A block whose checksum does not match
// its words is still read; see checksum_good.
image_file parse_image(std::string_view text, const std::string& path);

// Reads an image file from disk.
image_file read_image(const std::string& path);

}  // namespace khex
