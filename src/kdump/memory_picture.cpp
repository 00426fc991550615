/*
 * Draws an image's blocks as an SVG text in which each memory becomes a column of segments. Symbol
 * lines are first reduced to placed symbols and indexed by memory and boot page, so that each
 * image block can be given a module and its two largest symbols. The drawing then goes memory by
 * memory: it assigns blocks to segments, scales the segments to a common column height and writes
 * rectangles and labels in paint order, because later shapes cover earlier ones. The page size is
 * known only after the last column, so the SVG header is put together at the end, around the
 * finished body.
 */
#include "kdump/memory_picture.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "kdump/document.hpp"

namespace kdump {
namespace {

// Boot addresses in an image run on across pages, while boot symbols are searched by page and by
// offset within the page; this is the page size that converts between the two.
constexpr std::uint32_t boot_page_words = 0x800;

// Geometry, in tenths of a pixel so that every coordinate is an integer.
constexpr std::int64_t top = 700;
constexpr std::int64_t column_width = 4800;
constexpr std::int64_t name_width = 1000;
constexpr std::int64_t box_width = 1200;
// The height shared out among the segments of one column. It is a target, not a limit: gaps and
// enlarged small segments can make a column longer.
constexpr std::int64_t column_height = 9000;
// Keeps a tiny segment tall enough, 40 pixels, for its name and range to be written beside it.
constexpr std::int64_t smallest_segment = 400;
constexpr std::int64_t segment_gap = 160;
constexpr std::int64_t label_step = 120;

// Modules take colours by their position in the module list, and the list wraps round when it is
// longer than the palette.
constexpr const char* palette[] = {"#4e79a7", "#f28e2b", "#59a14f", "#e15759", "#76b7b2",
                                   "#edc948", "#b07aa1", "#ff9da7", "#9c755f", "#bab0ac"};
constexpr const char* unknown_colour = "#8fa8c8";

// Writes the decimal part only when there is one: 4805 becomes "480.5" and 700 becomes "70".
std::string px(std::int64_t tenths) {
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // Control characters, tabs and line ends included, become a question mark, since XML 1.0
        // forbids most of them. The cast keeps bytes of 128 and above out of this test where char
        // is signed, so UTF-8 text passes unchanged.
        default: out += static_cast<unsigned char>(c) < 32 ? '?' : c;
        }
    }
    return out;
}

const char* memory_key(char memory) { return memory == 'p' ? "pm" : memory == 'd' ? "dm" : "boot"; }

const char* memory_title(char memory) {
    return memory == 'p' ? "program memory" : memory == 'd' ? "data memory" : "boot memory";
}

// A symbol of the symbol file with the module it is listed under.
struct placed_symbol {
    std::string name;
    std::string module;
    std::uint32_t address = 0;
    char memory = 'p';
    int boot_page = -1;
    bool module_line = false;
};

// Walks the lines in file order and gives each symbol the module of the last module line before
// it; symbols ahead of the first module line get an empty module. Modules are collected once each
// in order of first appearance, and that order later decides their colours.
std::vector<placed_symbol> placed_symbols(const symbol_file& symbols, std::vector<std::string>& modules) {
    std::vector<placed_symbol> placed;
    std::string module;
    for (const symbol_line& s : symbols.symbols) {
        if (s.overlay) continue;
        if (s.module) {
            module = s.name.substr(2);
            if (std::find(modules.begin(), modules.end(), module) == modules.end()) modules.push_back(module);
        }
        // A module line is kept as a symbol too, so a block can be matched to its module even
        // where no other symbol lies in it.
        placed.push_back({s.module ? s.name.substr(2) : s.name, module, s.address, s.memory, s.boot_page, s.module});
    }
    return placed;
}


// The block's module and its symbols, from the symbols that lie in it: for a
// boot block those of its page, for a program-memory block those of run time
// and, failing those, of the boot pages (program-memory variables of a
// bootable module are listed under its page).
// The symbols of each memory (and boot page), in address order, so that a
// block finds its own by a binary search.
class symbol_index {
public:
    // The index stores pointers into the given vector, so that vector must outlive the index and
    // must not change. Only boot symbols are filed by page; the other memories use page -1, and
    // lookups must pass the same value.
    explicit symbol_index(const std::vector<placed_symbol>& symbols) {
        for (const placed_symbol& s : symbols) by_memory_[{s.memory, s.memory == 'b' ? s.boot_page : -1}].push_back(&s);
        // The binary searches in between() depend on this order. The sort is stable, so symbols at
        // one address stay in file order.
        for (auto& [key, list] : by_memory_)
            std::stable_sort(list.begin(), list.end(),
                             [](const placed_symbol* a, const placed_symbol* c) { return a->address < c->address; });
    }
    // The symbols of that memory and page from first to last, in address order.
    std::vector<const placed_symbol*> between(char memory, int page, std::uint32_t first, std::uint32_t last) const {
        const auto found = by_memory_.find({memory, page});
        if (found == by_memory_.end()) return {};
        const auto& list = found->second;
        const auto from = std::lower_bound(list.begin(), list.end(), first,
                                           [](const placed_symbol* s, std::uint32_t a) { return s->address < a; });
        // Finds the first symbol beyond last, which makes both ends of the range inclusive.
        const auto to = std::upper_bound(from, list.end(), last,
                                         [](std::uint32_t a, const placed_symbol* s) { return a < s->address; });
        return {from, to};
    }
    // Every boot page that has symbols.
    std::vector<int> boot_pages() const {
        std::vector<int> pages;
        // The map is ordered by its key, so the pages come out in ascending order.
        for (const auto& [key, list] : by_memory_)
            if (key.first == 'b') pages.push_back(key.second);
        return pages;
    }

private:
    std::map<std::pair<char, int>, std::vector<const placed_symbol*>> by_memory_;
};

// An image block made ready for drawing. Both start and end are addresses inside the block, so its
// size is end - start + 1.
struct picture_block {
    char memory = 'p';
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::string module;
    std::vector<std::pair<std::string, std::uint32_t>> biggest;  // name and words
};

// The block's module and its symbols, from the symbols that lie in it: for a
// boot block those of its page, for a program-memory block those of run time
// and, failing those, of the boot pages (program-memory variables of a
// bootable module are listed under its page).
picture_block describe(const khex::image_block& block, const symbol_index& symbols) {
    picture_block b;
    b.memory = block.memory == 'P' ? 'p' : block.memory == 'D' ? 'd' : 'b';
    b.start = block.address;
    // The end is the last word itself: 0x10 words at 0x100 end at 0x10F.
    b.end = block.address + static_cast<std::uint32_t>(block.words.size()) - 1;
    const int page = b.memory == 'b' ? static_cast<int>(b.start / boot_page_words) : -1;
    // Boot symbols are looked up relative to their page. A boot block at 0x1010 lies in page 2, so
    // the offset is 0x1000 and the search starts at 0x10. For the other memories the offset is 0
    // and addresses are used as they are.
    const std::uint32_t offset = page >= 0 ? static_cast<std::uint32_t>(page) * boot_page_words : 0;
    std::vector<const placed_symbol*> inside = symbols.between(b.memory, page, b.start - offset, b.end - offset);
    if (inside.empty() && b.memory == 'p')
        for (int boot_page : symbols.boot_pages()) {
            // The lowest page with a symbol in the block's range wins. The symbols' addresses are
            // compared directly with the block's, without a page offset.
            inside = symbols.between('b', boot_page, b.start, b.end);
            if (!inside.empty()) break;
        }
    for (const placed_symbol* s : inside)
        if (s->address == b.start - offset) {
            b.module = s->module;
            break;
        }
    // With no symbol on the block's first word, the module of the lowest symbol inside the block
    // is taken.
    if (b.module.empty() && !inside.empty()) b.module = inside.front()->module;
    // Labels carry full addresses again, with the page offset added back, so they can be compared
    // with the block's end. Module lines are left out because they are not symbols with a size of
    // their own.
    std::vector<std::pair<std::uint32_t, std::string>> labels;
    for (const placed_symbol* s : inside)
        if (!s->module_line) labels.emplace_back(s->address + offset, s->name);
    std::stable_sort(labels.begin(), labels.end(),
                     [](const auto& a, const auto& c) { return a.first < c.first; });
    std::vector<std::pair<std::string, std::uint32_t>> sized;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The symbol file lines used here give no sizes, so a symbol is taken to reach up to the
        // next higher address, or to the block's end if there is none. In a block ending at 0x10F,
        // labels at 0x100 and 0x104 get 4 and 12 words. Labels sharing an address get the same
        // size, since the search skips equal addresses.
        std::uint32_t next = b.end + 1;
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            if (labels[j].first > labels[i].first) {
                next = labels[j].first;
                break;
            }
        sized.emplace_back(labels[i].second, next - labels[i].first);
    }
    // Largest first; symbols of equal size stay in address order, so the same input gives the same
    // picture.
    std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& c) { return a.second > c.second; });
    if (sized.size() > 2) sized.resize(2);
    b.biggest = sized;
    return b;
}

// A segment as drawn in a column. Its blocks are held as indexes into the block list of
// memory_picture, which is complete before any segment is made.
struct column_segment {
    std::string name;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    bool rom = false;
    bool outside = false;  // made for a block that lies in no segment
    std::vector<std::size_t> blocks;
};

class svg_writer {
public:
    // Only the title is escaped here. The style and data texts go in as they stand, so the caller
    // must escape any name it puts into them, and data must start with a blank to stay apart from
    // the style.
    void rect(const std::string& cls, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
              const std::string& style, const std::string& data, const std::string& title) {
        out_ += "  <rect class=\"" + cls + "\" x=\"" + px(x) + "\" y=\"" + px(y) + "\" width=\"" + px(w) +
                "\" height=\"" + px(h) + "\" " + style + data + "><title>" + escaped(title) + "</title></rect>\n";
    }
    void text(std::int64_t x, std::int64_t y, const std::string& words, const std::string& style = "") {
        out_ += "  <text x=\"" + px(x) + "\" y=\"" + px(y) + "\"" + (style.empty() ? "" : " " + style) + ">" +
                escaped(words) + "</text>\n";
    }
    void line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
        out_ += "  <line x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" + px(y2) +
                "\" stroke=\"#888\" stroke-width=\"0.5\"/>\n";
    }
    std::string& body() { return out_; }

private:
    std::string out_;
};

// Both ends get the same number of digits, chosen by the end: six once it passes 0xFFFF, otherwise
// four.
std::string range_text(std::uint32_t start, std::uint32_t end) {
    const int digits = end > 0xFFFF ? 6 : 4;
    return hex(start, digits) + "-" + hex(end, digits);
}

// The addresses are written in decimal for scripts, unlike the hexadecimal ranges shown to the
// reader.
std::string data_attributes(char memory, std::uint32_t start, std::uint32_t end) {
    return " data-memory=\"" + std::string(memory_key(memory)) + "\" data-start=\"" + std::to_string(start) +
           "\" data-end=\"" + std::to_string(end) + "\"";
}

}  // namespace

// Every block is described before the drawing starts, then each memory is laid out from left to
// right. A column number is used up only by a memory that has something to show, so an empty
// memory leaves no hole.
std::string memory_picture(const khex::image_file& image, const architecture_file& arch, const symbol_file& symbols,
                           const std::string& image_name) {
    std::vector<std::string> modules;
    const std::vector<placed_symbol> placed = placed_symbols(symbols, modules);
    // The index points into placed, which is why placed is a named constant that lives as long as
    // the index.
    const symbol_index index(placed);
    std::vector<picture_block> blocks;
    for (const khex::image_block& block : image.blocks) blocks.push_back(describe(block, index));
    const auto colour = [&](const std::string& module) -> std::string {
        const auto found = std::find(modules.begin(), modules.end(), module);
        if (module.empty() || found == modules.end()) return unknown_colour;
        // The list has ten colours, so the eleventh module, at position 10, gets the first colour
        // again.
        return palette[static_cast<std::size_t>(found - modules.begin()) % std::size(palette)];
    };

    svg_writer svg;
    std::int64_t height = top + column_height;
    int column = 0;
    for (char memory : {'p', 'd', 'b'}) {
        std::vector<column_segment> segments;
        for (const architecture_segment& s : arch.segments)
            if (s.memory == memory) segments.push_back({s.name, s.start, s.end, s.rom, false, {}});
        std::stable_sort(segments.begin(), segments.end(),
                         [](const column_segment& a, const column_segment& c) { return a.start < c.start; });
        // Each block is drawn once: in the first segment that holds it, else
        // in a segment of its own.
        for (std::size_t n = 0; n < blocks.size(); ++n) {
            const picture_block& b = blocks[n];
            if (b.memory != memory) continue;
            // A home must hold the whole block, so a block that crosses from one segment into the
            // next gets a segment of its own. Segments made that way are not offered to later
            // blocks, which keeps two stray blocks apart even when one lies inside the other.
            const auto home = std::find_if(segments.begin(), segments.end(), [&](const column_segment& s) {
                return !s.outside && b.start >= s.start && b.end <= s.end;
            });
            if (home != segments.end())
                home->blocks.push_back(n);
            else
                segments.push_back({"(no segment)", b.start, b.end, false, true, {n}});
        }
        if (segments.empty()) continue;
        // Sorted again because the segments made for stray blocks were added at the end.
        std::stable_sort(segments.begin(), segments.end(),
                         [](const column_segment& a, const column_segment& c) { return a.start < c.start; });
        // The total is the scale for the column. Segments of 2048 and 6144 words add up to 8192,
        // so the first gets 2048 * 9000 / 8192 = 2250 tenths, or 225 pixels.
        std::int64_t words = 0;
        for (const column_segment& s : segments) words += static_cast<std::int64_t>(s.end - s.start) + 1;

        const std::int64_t x = 200 + column * column_width;
        const std::int64_t box = x + name_width;
        const std::int64_t labels = box + box_width + 80;
        svg.text(box, top - 250, memory_title(memory), "font-size=\"13\" font-weight=\"bold\"");
        std::int64_t y = top;
        // The lowest position the next label may take; it starts afresh in each column.
        std::int64_t next_label = 0;
        for (const column_segment& s : segments) {
            const std::int64_t size = static_cast<std::int64_t>(s.end - s.start) + 1;
            const std::int64_t h = std::max(smallest_segment, size * column_height / words);
            // The top of an address, and the bottom of the last word of a range.
            const auto at = [&](std::uint32_t address) {
                // Multiplying before dividing keeps the precision that integer division would
                // lose, and the 64-bit type gives the product room.
                return y + static_cast<std::int64_t>(address - s.start) * h / size;
            };
            const auto below = [&](std::uint32_t address) {
                // Counts one word further than at(), so the bottom of one word is exactly the top
                // of the next and neighbouring ranges meet without a gap.
                return y + (static_cast<std::int64_t>(address - s.start) + 1) * h / size;
            };
            // Free space first, then the blocks over it, then the outline.
            std::uint32_t free_from = s.start;
            std::vector<const picture_block*> inside;
            for (std::size_t n : s.blocks) inside.push_back(&blocks[n]);
            // The walk over free space needs the blocks in address order.
            std::stable_sort(inside.begin(), inside.end(),
                             [](const picture_block* a, const picture_block* c) { return a->start < c->start; });
            const auto free_range = [&](std::uint32_t from, std::uint32_t to) {
                const std::int64_t fy = at(from);
                const std::int64_t fh = below(to) - fy;
                const std::uint32_t count = to - from + 1;
                svg.rect("free", box, fy, box_width, std::max<std::int64_t>(fh, 1), "fill=\"#f3f3f3\"",
                         data_attributes(memory, from, to), "free " + range_text(from, to) + ", " + count_of(count, "word"));
                // The text is written only where at least 14 pixels are free. At that height it
                // sits at 70 + 40 = 110 tenths, inside the box; in taller ranges it stays near the
                // top.
                if (fh >= 140) svg.text(box + 60, fy + std::min<std::int64_t>(fh / 2, 200) + 40, "free " + count_of(count, "word"),
                                        "font-size=\"10\" fill=\"#777\"");
            };
            for (const picture_block* b : inside) {
                if (b->start > free_from) free_range(free_from, b->start - 1);
                // Taking the larger value matters when blocks overlap: after a block ending at
                // 0x1FF, one ending at 0x12F inside it must not move the free space back.
                free_from = std::max(free_from, b->end + 1);
            }
            // A segment made for a stray block is exactly as long as the block and has no free
            // space to show.
            if (free_from <= s.end && !s.outside) free_range(free_from, s.end);
            for (const picture_block* b : inside) {
                const std::int64_t by = at(b->start);
                // A block of a few words in a large segment would vanish, so it is drawn at least
                // one pixel high.
                const std::int64_t bh = std::max<std::int64_t>(below(b->end) - by, 10);
                const std::uint32_t count = b->end - b->start + 1;
                std::string label = b->module.empty() ? "block at " + hex(b->start, 4) : b->module;
                std::string detail = count_of(count, "word");
                for (const auto& [name, size_words] : b->biggest) detail += ", " + name + " " + std::to_string(size_words);
                svg.rect("block", box, by, box_width, bh,
                         "fill=\"" + colour(b->module) + "\" stroke=\"#222\" stroke-width=\"0.5\"",
                         data_attributes(memory, b->start, b->end) + " data-module=\"" + escaped(b->module) + "\"",
                         label + " " + range_text(b->start, b->end) + ", " + detail);
                // Labels go to the right, each below the one before.
                const std::int64_t mid = by + bh / 2;
                // A label sits level with its block unless the one before reaches that far. With
                // block middles at 1000 and 1100, the labels go to 1000 and 1240, and the sloping
                // line ties the second one to its block.
                const std::int64_t ly = std::max(mid, next_label);
                next_label = ly + 2 * label_step;
                svg.line(box + box_width, mid, labels - 20, ly);
                svg.text(labels, ly, label + "  " + range_text(b->start, b->end), "font-size=\"11\" font-weight=\"bold\"");
                svg.text(labels, ly + label_step, detail, "font-size=\"10\"");
            }
            // The outline is unfilled and comes after the blocks, so it stays visible without
            // hiding them.
            svg.rect("segment", box, y, box_width, h, "fill=\"none\" stroke=\"#444\"",
                     data_attributes(memory, s.start, s.end) + " data-name=\"" + escaped(s.name) + "\"",
                     s.name + " " + range_text(s.start, s.end));
            svg.text(x, y + 120, s.name, "font-size=\"11\" font-weight=\"bold\"");
            svg.text(x, y + 250, range_text(s.start, s.end) + (s.outside ? "" : s.rom ? " rom" : " ram"), "font-size=\"10\"");
            y += h + segment_gap;
            // Labels of the next segment start no higher than its top, and lower still if this
            // segment's labels ran past it.
            next_label = std::max(next_label, y);
        }
        // Either the boxes or a long run of labels may reach lowest, so the page must cover both,
        // in the longest column.
        height = std::max({height, y, next_label});
        ++column;
    }
    // At least one column's width is kept, so an image with nothing to draw still gives a page
    // with its title.
    const std::int64_t width = 200 + std::max(column, 1) * column_width;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      px(width) + "\" height=\"" + px(height + 300) + "\" viewBox=\"0 0 " + px(width) + " " +
                      px(height + 300) + "\" font-family=\"sans-serif\">\n";
    // The white background must come first, or it would cover the drawing.
    out += "  <rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out += "  <text x=\"20\" y=\"24\" font-size=\"15\" font-weight=\"bold\">" + escaped(image_name) +
           (arch.system.empty() ? "" : " on " + escaped(arch.system)) + "</text>\n";
    out += svg.body();
    out += "</svg>\n";
    return out;
}

}  // namespace kdump
