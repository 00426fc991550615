#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kasm {

// Drops carriage returns and replaces trigraphs in a text that comes in
// pieces, with the same result as on the text whole: a "?" or "??" at the
// end of a piece, which could start a trigraph, is held back until the next
// piece (or the end) decides it.
class source_decoder {
public:
    // Appends what the piece decides to out.
    void decode(std::string_view piece, std::string& out);
    // The end of the text: appends what was held back.
    void finish(std::string& out);
    bool holds_nothing() const { return held_.empty(); }

private:
    std::string held_;
};

// A source file read a piece at a time as the preprocessor goes, so that a
// large source is never held whole: the pieces go into the one text that
// holds what is being read, and reuse its memory (each first touch of fresh
// memory costs a page fault).
class source_stream {
public:
    // The file opened, and its first piece appended to text; nothing when it
    // cannot be opened or that read fails (a directory cannot be read). The
    // stream is nothing as well when the first piece was the whole file.
    static bool open(const std::string& path, std::string& text, std::optional<source_stream>& stream);

    source_stream(source_stream&& other) noexcept;
    source_stream& operator=(source_stream&& other) noexcept;
    source_stream(const source_stream&) = delete;
    source_stream& operator=(const source_stream&) = delete;
    ~source_stream();

    // Appends the next piece, decoded, to text; false when the file has
    // ended (what the decoder held back is appended then). Throws
    // source_read_failed when a read fails.
    bool read_more(std::string& text);

private:
    source_stream(int fd, std::size_t piece);

    int fd_ = -1;
    std::size_t piece_;  // the most read at once
    source_decoder decoder_;
};

struct source_read_failed {};

}  // namespace kasm
