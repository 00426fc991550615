#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "klink/link_context.hpp"
#include "klink/record_check.hpp"

namespace klink {

// Reads the files of one kind (".obj", ".cde" or ".int") of every module of
// file_table in turn, one record line at a time.
class record_stream {
public:
    record_stream(link_context& ctx, std::string extension);

    // The record type (the second character of the line), or end_of_input
    // after the last file. The line, its line end turned into a blank, is in
    // line().
    int next_record();
    static constexpr int end_of_input = -1;

    const std::string& line() const { return line_; }
    const std::string& file_name() const { return file_name_; }
    // The number of files opened so far: it changes whenever file_name()
    // may have.
    std::size_t files_opened() const { return files_opened_; }
    // Position in file_table of the file being read.
    std::size_t file_position() const { return position_; }

    // The read position in the file being read, and a return to it; false
    // when the file cannot be repositioned.
    long tell() const;
    bool seek(long position);

    // The number of the line last read in the file being read.
    long line_number() const { return lines_; }

    // The overlays' files come first, overlay by overlay. The step is told
    // of each overlay's start (begin true) and end, and, with none, of the
    // moment the ordinary files start.
    std::function<void(index overlay, bool begin)> overlay_step;
    // False while an overlay's file is read.
    bool in_file_table() const { return position_ < ctx_.file_table.size() && !in_overlay_; }

private:
    bool open_next();
    // Every line read is checked, and every file must end with the end of
    // a module; a file that does not is damaged, which ends the link.
    void check_line();
    void check_file_end();
    bool open_overlay_next();
    void open_file(const std::string& name);
    void open_in_name_case(const std::string& name);

    link_context& ctx_;
    std::string extension_;
    std::string line_;
    std::string file_name_;
    // The open file's whole text, read when it is opened (open, size, one
    // read, close), and the read position in it.
    bool open_ = false;
    // A text the link keeps (ctx.object_texts, which stays as it is while a
    // stream reads) is read where it lies; any other is held in own_text_.
    std::string_view text_;
    std::string own_text_;
    bool numbers_checked_ = false;  // every line of text_ passed the number check already
    std::size_t at_ = 0;
    bool load(const std::string& path);
    // The files of the link, read ahead on a few threads when the stream
    // starts; each is taken (once) when the stream opens it, in the same
    // order as ever. A file not read ahead is read when it is opened.
    std::unordered_map<std::string, std::string> read_ahead_;
    bool read_ahead_done_ = false;
    void read_ahead();
    std::size_t next_file_ = 0;
    std::size_t files_opened_ = 0;
    std::size_t position_ = 0;
    std::size_t overlay_ = 0;
    std::size_t overlay_file_ = 0;
    bool in_overlay_ = false;
    bool ordinary_started_ = false;
    record_file kind_ = record_file::object;
    long lines_ = 0;
    mutable long told_lines_ = 0;
    bool line_ended_ = false;   // the last line read had its line end
    bool module_ended_ = false;  // the last record was a module end
    bool complete_ = false;      // ... and the line after it followed
};

// Reads every object file and builds the symbol and allocation tables.
void read_objects(link_context& ctx);

}  // namespace klink
