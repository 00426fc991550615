/*
 * Hands out a text file one line at a time, as views into the text the stream holds.
 */
#include "kcore/listing.hpp"

#include "kcore/file_set.hpp"

namespace kcore {

std::optional<line_stream> line_stream::open(const std::string& name) {
    std::optional<source_text> text = source_text::open(name);
    if (!text) return std::nullopt;
    return line_stream(std::move(*text));
}

std::string_view line_stream::next_line() {
    const std::string_view all = text_.text();
    if (pos_ >= all.size()) return {};
    std::string_view rest = all.substr(pos_);
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // Without a last line feed the position goes to the end: "a\nb" gives "a", then "b", then
    // empty lines.
    pos_ = end == std::string_view::npos ? all.size() : pos_ + end + 1;
    // A text-mode reader turns CR LF into LF.
    if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) line.remove_suffix(1);
    return line;
}

}  // namespace kcore
