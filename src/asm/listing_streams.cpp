/*
 * Loads a whole file into memory and hands it out line by line, as views into the stream's own
 * text that are usable only while that text stays in place.
 */
#include <memory>

#include "asm/listing.hpp"

namespace kcore {

std::optional<line_stream> line_stream::open(const std::string& name) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    std::string text;
    std::vector<char> chunk(1 << 16);
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) text.append(chunk.data(), got);
    // fread gives 0 on a read error as well as at the end, so a partly read file is refused here.
    if (std::ferror(file.get())) return std::nullopt;
    return line_stream(std::move(text));
}

// An empty view stands for a blank line and for the end of the text alike.
std::string_view line_stream::next_line() {
    if (pos_ >= text_.size()) return {};
    std::string_view rest = std::string_view(text_).substr(pos_);
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    pos_ = end == std::string_view::npos ? text_.size() : pos_ + end + 1;
    // A text-mode reader turns CR LF into LF.
    if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) line.remove_suffix(1);
    return line;
}

}  // namespace kcore
