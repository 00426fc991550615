#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace klink {

struct link_context;

// Writes the symbol files and file lists: each overlay's, then the main ones.
void write_symbol_files(link_context& ctx);

// Writes one symbol file: overlay 0 is the main file.
void write_symbols(link_context& ctx, std::FILE* file, int overlay);

// Writes the main file list: every linked file as named.
void write_file_list(const link_context& ctx, std::FILE* file);

// A group of a group run that runs on a hardware-overlay page.
struct hardware_overlay_group {
    std::string executable;
    bool program_memory;  // -pmovlay, else -dmovlay
    long page;
};

// Inserts the hardware-overlay lines of the groups after the first line of
// the first group's symbol file.
void add_hardware_overlay_lines(link_context& ctx, const std::string& symbol_name,
                                const std::vector<hardware_overlay_group>& groups);

}  // namespace klink
