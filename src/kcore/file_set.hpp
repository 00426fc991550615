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
#include "common/whole_file.hpp"

namespace kcore {

// The names of one run, derived from the source name and "-o".
struct file_set {
    std::string source;    // the source name with its default extension
    std::string expanded;  // base + ".app"
    std::string object, code, init, listing;
};

file_set make_file_set(assembler_context& ctx);

// The text of one input file, read whole into memory of its own (never
// mapped from the file, so another program cutting the file short cannot
// stop the assembler). The byte after the text is NUL. Views into text()
// are valid while the source_text lives.
class source_text {
public:
    source_text() = default;
    explicit source_text(std::string text) : file_(std::move(text)) {}
    explicit source_text(vsx::whole_file file) : file_(std::move(file)) {}

    // Nothing when the file cannot be opened or read (a directory, say).
    static std::optional<source_text> open(const std::string& name);

    std::string_view text() const { return file_.view(); }
    const vsx::whole_file& file() const { return file_; }

private:
    vsx::whole_file file_;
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
