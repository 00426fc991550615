#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kcore/assembler_context.hpp"
#include "common/file_handle.hpp"
#include "common/output_file.hpp"

namespace kcore {

// The names of one run, derived from the source name and "-o".
struct file_set {
    std::string source;    // the source name with its default extension
    std::string expanded;  // base + ".app"
    std::string object, code, init, listing;
};

file_set make_file_set(assembler_context& ctx);

// The text of one input file. A regular file is mapped, not copied: the
// scanner reads it in place and the pages come from the file cache without
// being zeroed and filled again. Anything else (a pipe, an empty file) is
// read whole. Views into text() are valid while the source_text lives.
class source_text {
public:
    source_text() = default;
    explicit source_text(std::string text) : copy_(std::move(text)) {}
    source_text(source_text&& other) noexcept;
    source_text& operator=(source_text&& other) noexcept;
    source_text(const source_text&) = delete;
    source_text& operator=(const source_text&) = delete;
    ~source_text();

    // Nothing when the file cannot be opened or read (a directory, say).
    static std::optional<source_text> open(const std::string& name);

    std::string_view text() const {
        return mapping_ ? std::string_view(static_cast<const char*>(mapping_), mapped_size_) : std::string_view(copy_);
    }

private:
    std::string copy_;
    void* mapping_ = nullptr;
    std::size_t mapped_size_ = 0;

    void unmap();
};

// The text to assemble: the expanded file when it can be read, else the
// source. Neither: message 89 and status 1.
source_text read_main_input(assembler_context& ctx, const file_set& files);

// The files the listing copies its lines from must be readable.
void check_listing_sources(assembler_context& ctx, const file_set& files);

// The output files of a run, each written to a temporary file and put in
// place when the run keeps it. The three object files are kept only after a
// module without errors; otherwise they are deleted, older ones of their
// names too. The listing always stays.
class output_files {
public:
    output_files() = default;
    output_files(const output_files&) = delete;
    output_files& operator=(const output_files&) = delete;
    ~output_files() { discard(); }

    // Makes the object files and, with a listing, the listing, in that
    // order; message 90 and status 1 when one cannot be made or would
    // replace an input.
    void create(assembler_context& ctx, const file_set& files);

    // Puts every file in place; false after a failed write, which is
    // reported and deletes the object files.
    bool keep();
    // Keeps the listing and deletes the object files.
    void discard();

private:
    struct open_file {
        std::string name;
        std::unique_ptr<vsx::output_file> file;
        bool is_object;
    };
    std::unique_ptr<char[]> listing_buffer_;  // the listing stream's; it outlives the stream
    std::vector<open_file> files_;
    assembler_context* ctx_ = nullptr;
    void write_failed(const vsx::output_error& failure);
};

}  // namespace kcore
