/*
 * Formats the link's memory map as text: a cross-reference for the modules, then segments, boot
 * memory, and the blocks of program and data memory. start_map_text runs a map_writer on a thread
 * and leaves the text in the context; write_map joins that thread, prints the banner and writes
 * the text, or runs a writer straight into the file when no text was made. Writers append to one
 * buffer and take what they print from the context's tables. Those tables must stay unchanged
 * between the two calls, since the thread walks them without a lock.
 */
#include "klink/map_file.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/banner.hpp"
#include "common/format.hpp"
#include "klink/link_context.hpp"
#include "klink/reference_lookup.hpp"
#include "klink/symbol_table.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

using namespace std::string_view_literals;

// Names are padded to this many columns; a longer name is not cut and pushes the rest of its line
// to the right.
constexpr std::size_t name_width = 32;
constexpr std::int64_t boot_page_words = 0x800;
// Four bytes of ROM are set aside for a word of boot memory: 0x800 x 4 = 0x2000.
constexpr std::int64_t boot_rom_page_bytes = 0x2000;

// Addresses that may be -1 are written as the 32-bit numbers they are in the tables.
unsigned hex32(std::int64_t value) { return static_cast<std::uint32_t>(value); }

// The banner is printed by write_map alone, so the thread that prepares the text never touches the
// map file.
void print_map_banner(vsx::output_file& map) {
    vsx::print_banner(map.stream(), vsx::tool_version("VSX-5630 Family Linker", "3.2"));
}

// The map's text after its banner: into the map file (given) in pieces of
// some kilobytes, so that the room of one piece serves the whole map, or
// whole into text() (without a file).
class map_writer {
public:
    // room is a string whose capacity is taken over, so that the thread can append without growing
    // its buffer on its own heap.
    map_writer(link_context& ctx, vsx::output_file* file, std::string room = {})
        : ctx_(ctx), file_(file), out_(std::move(room)), paged_(ctx.arch().p_variant), with_exe_(!ctx.exe_inputs.empty()) {
        // The union of the modules' boot pages. Zero means that no module is booted, which drops
        // the internal memory lines and the boot ROM sizes.
        for (const module_lists& lists : ctx.tables.modules) link_pages_ |= ctx.tables.symbols[lists.symbol].boot_pages;
        // Modules and globals are chained in declaration order; all but the
        // last have another entry after them.
        chained_on_.assign(ctx.tables.symbols.size(), false);
        const std::vector<index>& chain = ctx.tables.linkable;
        // Written as i + 1 < size because size - 1 would wrap around for an empty chain. For a
        // chain of three symbols the first two are marked.
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            if (chain[i] < chained_on_.size()) chained_on_[chain[i]] = true;
    }

    void run() {
        // Pieces are passed on between lines, so the text runs somewhat past piece_size before it
        // is written; the extra quarter keeps that from reallocating.
        if (file_) out_.reserve(piece_size + piece_size / 4);
        const architecture_settings& a = ctx_.arch();
        out_ += vsx::format_text("\n%s (%s) mapped according to %s (%s)", ctx_.names.display.c_str(), ctx_.names.executable.c_str(),
            a.system_name.c_str(), ctx_.names.architecture.c_str());
        for (const module_lists& lists : ctx_.tables.modules) {
            module_xref(lists);
            pass_on_piece();
        }
        out_ += "\n"sv;
        out_ += "\n\n     563x memory per "sv;
        out_ += vsx::format_text("%s (%s)", a.system_name.c_str(), ctx_.names.architecture.c_str());
        out_ += "\n\n"sv;
        // These lines describe the non-m variants, and only when some module has a boot page.
        if (link_pages_ != 0 && !a.m_variant) internal_memory_lines();
        // A negative length leaves the segment out, while a length of zero still gets its line.
        for (const segment& seg : ctx_.segments)
            if (seg.length >= 0) segment_line(seg);
        boot_memory_section();
        boot_rom_sizes();
        fixed_program_memory();
        dynamic_data_memory();
        fixed_data_memory();
        // Whatever is left since the last full piece. Without a file the text stays in out_ for
        // the caller to move away.
        if (file_) file_->write(out_);
    }

    std::string& text() { return out_; }

private:
    static constexpr std::size_t piece_size = 64 * 1024;

    // Gives the text so far to the file once it makes a piece; called
    // between lines.
    void pass_on_piece() {
        if (!file_ || out_.size() < piece_size) return;
        file_->write(out_);
        out_.clear();
    }

    void blanks(std::size_t count) {
        static constexpr std::string_view spaces = "                                                                ";
        // Wide gaps are made of whole runs of 64 blanks, then the rest: 70 gives 64 and 6.
        for (; count > spaces.size(); count -= spaces.size()) out_ += spaces;
        out_ += spaces.substr(0, count);
    }

    // "%0<digits>lX": at least digits hex digits, all of the value.
    void hex(std::uint32_t value, int digits) { append_hex(out_, value, digits); }

    // "%s" of the name: up to its first NUL, as printf writes it.
    void name_field(const std::string& name) {
        const std::size_t length = std::string_view(name.c_str()).size();
        out_.append(name.c_str(), length);
        if (name.size() < name_width) blanks(name_width - name.size());
    }

    // "[%6ld.] "
    void length_field(std::int64_t length) {
        // A minus sign counts as a digit for the padding, so -1 becomes four blanks and "-1"
        // between the bracket and the dot.
        const std::string digits = std::to_string(static_cast<long>(length));
        out_ += '[';
        if (digits.size() < 6) blanks(6 - digits.size());
        out_ += digits;
        out_ += ".] "sv;
    }

    // Paged addresses split into a page of 0x4000 words and an offset: 0x4005 prints as 01:0005.
    // Otherwise only the low 14 bits are printed, so -1 shows as 3FFF.
    void address(std::int64_t a) {
        // "%02lX:%04lX" paged, "%04lX" otherwise.
        if (paged_) {
            hex(hex32(a / 0x4000) & 0xFF, 2);
            out_ += ':';
            hex(static_cast<std::uint32_t>((a % 0x4000) & 0x3FFF), 4);
        } else {
            hex(static_cast<std::uint32_t>(a & 0x3FFF), 4);
        }
    }

    // "<before>%04lX - %04lX<after>" of the two 32-bit numbers.
    void hex_range(const char* before, std::int64_t first, std::int64_t last, const char* after) {
        out_ += before;
        hex(hex32(first), 4);
        out_ += " - "sv;
        hex(hex32(last), 4);
        out_ += after;
    }

    // Both ends are inclusive: start 0x100 with length 0x10 prints 0100 - 010F.
    void range(std::int64_t start, std::int64_t length) {
        address(start);
        out_ += " - "sv;
        address(start + length - 1);
    }

    // page 0 asks for the address outside boot pages and n + 1 for the one in boot page n, which
    // is why callers add one to their bit number.
    std::int64_t addr(index symbol, int page) { return address_for_page(ctx_, symbol, page, false); }

    void short_address(index symbol) {
        out_ += ' ';
        address(addr(symbol, 0));
        out_ += ' ';
    }

    // "%d:%06lX " paged, "%d:%04lX " otherwise; n is a page, 0 to 7.
    void page_entry(int n, index symbol) {
        // One character is enough for the page, as the callers loop over bits 0 to 7.
        out_ += static_cast<char>('0' + n);
        out_ += ':';
        hex(hex32(addr(symbol, n + 1)), paged_ ? 6 : 4);
        out_ += ' ';
    }

    // ---- cross-reference ----

    void module_xref(const module_lists& lists) {
        const symbol_record& module = ctx_.tables.symbols[lists.symbol];
        out_ += "\n\n     xref for module: "sv;
        out_ += module.name.c_str();  // as far as a printed name goes
        out_ += "     "sv;
        // Bit n stands for boot page n: a mask of 0x05 prints "0,2,", the trailing comma included.
        if (module.boot_pages != 0) {
            out_ += "boot memory page(s) "sv;
            for (int n = 0; n < 8; ++n) {
                if (!(module.boot_pages & (1u << n))) continue;
                out_ += static_cast<char>('0' + n);
                out_ += ',';
            }
        }
        out_ += '\n';
        for (index symbol : lists.members) xref_entry(symbol);
    }

    // "[%04X]" of the length's 32 bits.
    void bracketed_length(std::int64_t length) {
        out_ += '[';
        hex(hex32(length), 4);
        out_ += ']';
    }

    // Prints one symbol as name, memory, address or addresses, length, kind and global mark. A
    // symbol without boot pages has a single address; one with pages has an address for each page
    // in its mask.
    void xref_entry(index symbol) {
        const symbol_record& s = ctx_.tables.symbols[symbol];
        out_ += "\n     "sv;
        name_field(s.name);
        bool external = s.kind == symbol_kind::external;
        // An external that is not marked as program memory gets blanks instead of "dm ", so the
        // columns after it stay aligned.
        if (s.memory == memory_space::program) out_ += "pm "sv;
        else if (external) blanks(3);
        else out_ += "dm "sv;
        // An unresolved external has no address, length or defining module to show. Leaving here
        // also keeps none from being used as an index below.
        if (external && s.definition == none) return;

        if (external) {
            // Address and length come from the definition, but the pages are those of the external
            // itself, so it shows where the referring module sees the symbol.
            index d = s.definition;
            if (s.boot_pages == 0) short_address(d);
            for (int n = 0; n < 8; ++n)
                if (s.boot_pages & (1u << n)) page_entry(n, d);
            bracketed_length(ctx_.tables.symbols[d].length);
        } else if (s.kind == symbol_kind::label) {
            if (s.boot_pages == 0) short_address(symbol);
            for (int n = 0; n < 8; ++n)
                if (s.boot_pages & (1u << n)) page_entry(n, symbol);
            // Labels have no length; six blanks take the place of a four-digit "[0000]".
            blanks(6);
        } else {
            if (s.boot_pages == 0) {
                // -1 means that no address was given. It is tested here because address() would
                // mask it to an ordinary looking 3FFF.
                if (addr(symbol, 0) == -1) out_ += "XXXXXX "sv;
                else short_address(symbol);
            }
            for (int n = 0; n < 8; ++n) {
                if (!(s.boot_pages & (1u << n))) continue;
                // The same test for each page, since a symbol may have an address in one page and
                // none in another.
                if (addr(symbol, n + 1) == -1) out_ += "XXXXXX "sv;
                else page_entry(n, symbol);
            }
            bracketed_length(s.length);
        }
        blanks(3);
        switch (s.kind) {
        case symbol_kind::external:
            out_ += "extern("sv;
            out_ += module_name_of(ctx_, s.definition).c_str();
            out_ += ')';
            break;
        case symbol_kind::variable: out_ += "variable"sv; break;
        case symbol_kind::module: out_ += "module"sv; break;
        case symbol_kind::label: out_ += "label"sv; break;
        case symbol_kind::port: out_ += "port"sv; break;
        case symbol_kind::global_declaration: break;
        }
        // The mark and the blanks are both eight columns wide. The bound guards the vector, which
        // was sized when the writer was made.
        if (symbol < chained_on_.size() && chained_on_[symbol]) out_ += "(global)"sv;
        else blanks(8);
    }

    // ---- architecture ----

    void internal_memory_lines() {
        // The program memory ranges printed here are the ones location_word tests: with booting,
        // model 5611 has 0000 - 1fff, the other models 0000 - 07ff.
        const architecture_settings& a = ctx_.arch();
        if (a.booting) {
            if (a.model == 5611) out_ += "     internal 5611 pm ram mapped to 0000 - 1fff"sv;
            else out_ += vsx::format_text("     internal %d pm ram mapped to 0000 - 07ff (auto booted at reset)", a.model);
        } else {
            if (a.model == 5611) out_ += "     internal 5611 pm ram mapped to 2000 - 3fff (no auto boot)"sv;
            else out_ += vsx::format_text("     internal %d pm ram mapped to 3800 - 3fff (no auto boot)", a.model);
        }
        if (a.model == 5689 || a.model == 5601) out_ += vsx::format_text("\n     internal %d dm ram mapped to 3000 - 37FF\n", a.model);
        else if (a.model == 5611) out_ += vsx::format_text("\n     internal %d dm ram mapped to 2000 - 3FDF\n", a.model);
        else out_ += vsx::format_text("\n     internal %d dm ram mapped to 3800 - 3BFF\n", a.model);
    }

    // An m variant's segments carry their own internal flag. For the others the start address
    // alone decides, against limits that depend on model and booting: with booting, a program
    // segment at 0x700 is internal on model 5601 and one at 0x800 external. Without boot pages the
    // word is left out.
    const char* location_word(const segment& seg) const {
        const architecture_settings& a = ctx_.arch();
        if (a.m_variant) return seg.internal ? "internal " : "external ";
        if (link_pages_ == 0) return "";
        bool m5611 = a.model == 5611;
        if (seg.memory == memory_space::program) {
            if (a.booting) return seg.start < (m5611 ? 0x2000 : 0x800) ? "internal " : "external ";
            return seg.start >= (m5611 ? 0x2000 : 0x3800) ? "internal " : "external ";
        }
        if (seg.memory == memory_space::data) {
            bool inside;
            if (m5611) inside = seg.start >= 0x2000 && seg.start <= 0x3FDF;
            else if (a.model == 5601 || a.model == 5689) inside = seg.start >= 0x3000 && seg.start <= 0x37FF;
            else inside = seg.start >= 0x3800;
            return inside ? "internal " : "external ";
        }
        // Boot memory is neither program nor data memory and counts as external.
        return "external ";
    }

    void segment_line(const segment& seg) {
        blanks(5);
        range(seg.start, seg.length);
        blanks(1);
        length_field(seg.length);
        out_ += location_word(seg);
        out_ += seg.memory == memory_space::program ? "pm " : seg.memory == memory_space::data ? "dm " : "bm ";
        out_ += seg.rom ? "rom " : "ram ";
        // The combined case has to come first, or a segment for both would be printed as data
        // only.
        if (seg.data && seg.code) out_ += "data/code "sv;
        else if (seg.data) out_ += "data "sv;
        else if (seg.code) out_ += "code "sv;
        else if (seg.port) out_ += "port "sv;
        name_field(seg.name);
        out_ += "\n"sv;
    }

    // ---- memory in use ----

    // The blocks of a list from its head node up to the end node.
    std::vector<const used_block*> walk(memory_space memory, index head, bool non_static_only) const {
        // Neither the head node nor the end node is a block, so both are left out. The pointers
        // returned refer into m.nodes and hold only as long as that vector is not changed.
        std::vector<const used_block*> blocks;
        const memory_lists& m = ctx_.lists_of(memory);
        // A head that is no valid node number gives an empty list, which callers print as nothing.
        if (head >= m.nodes.size()) return blocks;
        std::size_t steps = 0;
        // The step count stops the walk if the links form a ring, after about as many steps as
        // there are nodes.
        for (index n = m.nodes[head].next; n != none && n < m.nodes.size() && steps <= m.nodes.size();
             n = m.nodes[n].next, ++steps) {
            const used_block& node = m.nodes[n];
            if (node.next == none) break;  // the end node
            // A page list runs on through the static nodes that followed its
            // last block; those belong to the static list.
            if (non_static_only && node.is_static) continue;
            blocks.push_back(&node);
        }
        return blocks;
    }

    std::vector<const used_block*> static_list(memory_space memory) const {
        return walk(memory, ctx_.lists_of(memory).in_use_head, false);
    }

    // Lists are numbered as in addr(): 0 for blocks outside boot pages, n + 1 for boot page n.
    std::vector<const used_block*> page_list(memory_space memory, int page) const {
        return walk(memory, ctx_.lists_of(memory).page_heads[static_cast<std::size_t>(page)], true);
    }

    // Null for a block without owner or with one outside the table. The helpers below then take it
    // as RAM, not circular and nameless.
    const symbol_record* owner(const used_block& b) const {
        return b.owner == none || b.owner >= ctx_.tables.symbols.size() ? nullptr : &ctx_.tables.symbols[b.owner];
    }

    // The ROM mark is not in the block; it is reached through the owning symbol and that symbol's
    // allocation. If a step on that way is missing, the block counts as RAM.
    bool is_rom(const used_block& b) const {
        const symbol_record* s = owner(b);
        return s && s->allocation != none && s->allocation < ctx_.tables.allocations.size() &&
               ctx_.tables.allocations[s->allocation].rom;
    }

    bool is_circular(const used_block& b) const {
        const symbol_record* s = owner(b);
        return s && s->circular;
    }

    // The words are padded to nine columns, so the name after them starts in the same place. A
    // type that is neither port nor variables is printed as a module.
    const char* kind_word(const used_block& b) const {
        if (b.type == alc_type::port) return "port     ";
        if (b.type == alc_type::variables) return "variable ";
        return "module   ";
    }

    const std::string& owner_name(const used_block& b) const {
        // Static, because the function returns a reference that must outlive the call.
        static const std::string no_name;
        const symbol_record* s = owner(b);
        return s ? s->name : no_name;
    }

    // "module" for a module's block, "name of module " for the others.
    void block_name(const used_block& b) {
        // A name is printed as far as it goes.
        out_ += owner_name(b).c_str();
        if (b.type == alc_type::module_code) return;
        out_ += " of "sv;
        out_ += module_name_of(ctx_, b.owner).c_str();
        out_ += ' ';
    }

    void block_pages(const used_block& b) {
        for (int n = 0; n < 8; ++n)
            if (b.pages & (1u << n)) {
                out_ += static_cast<char>('0' + n);
                out_ += ',';
            }
    }

    // Lists the program blocks page by page, with their place in boot memory ahead of the run-time
    // range. Pages without blocks are passed over.
    void boot_memory_section() {
        const architecture_settings& a = ctx_.arch();
        out_ += "\n"sv;
        out_ += "\n\n     boot memory and bootable run time program memory map:"sv;
        out_ += "\n"sv;
        for (int n = 0; n < 8; ++n) {
            std::vector<const used_block*> blocks = page_list(memory_space::program, n + 1);
            if (blocks.empty()) continue;
            out_ += vsx::format_text("\n     boot page %d", n);
            if (n == 0 && a.booting) out_ += "  (auto boot)"sv;
            out_ += "\n"sv;
            for (const used_block* b : blocks) {
                pass_on_piece();
                blanks(5);
                // Boot page n starts n x 0x800 words into boot memory, so page 3 starts at 0x1800.
                std::int64_t page_base = n * boot_page_words;
                if (a.booting && b->start < boot_page_words) {
                    // With page 1, start 0x10 and length 0x20 the words are 0810 - 082F. The bytes
                    // in ROM run from 0x2000 + 0x10 x 4 = 2040 to 0x2000 + 0x30 x 4 - 1 = 20BF.
                    hex_range("bm: ", page_base + b->start, page_base + b->start + b->length - 1, " ");
                    std::int64_t rom_base = n * boot_rom_page_bytes;
                    hex_range("(x8rom: ", rom_base + b->start * 4, rom_base + (b->start + b->length) * 4 - 1, ") ");
                } else if (a.booting) {
                    // A block at or above 0x800 has no place in the page. The blanks are as wide
                    // as the two ranges left out: 16 columns for bm and 21 for x8rom.
                    blanks(37);
                } else {
                    // Without booting, internal program memory starts at 0x3800, which is taken
                    // off again: page 1, start 0x3810 and length 0x20 give 0810 - 082F.
                    hex_range("bm: ", page_base + b->start - 0x3800, page_base + b->start + b->length - 0x3801, " ");
                }
                range(b->start, b->length);
                blanks(1);
                length_field(b->length);
                out_ += is_rom(*b) ? "rom " : "ram ";
                out_ += is_circular(*b) ? "circ " : "     ";
                if (b->type == alc_type::module_code) {
                    out_ += "module   "sv;
                    out_ += owner_name(*b).c_str();
                    out_ += ' ';
                } else {
                    out_ += b->type == alc_type::port ? "port     " : "variable ";
                    out_ += owner_name(*b).c_str();
                    out_ += " of "sv;
                    out_ += module_name_of(ctx_, b->owner).c_str();
                    out_ += ' ';
                }
                out_ += "\n"sv;
            }
        }
    }

    // Two figures, as pages may have gaps. With pages 0 and 2 in use, 2 x 8 = 16k are required,
    // but the ROM must reach past page 2, so 24k bytes or 192k bits are the convenient size.
    void boot_rom_sizes() {
        long in_use = 0;
        long highest = -1;
        for (int n = 0; n < 8; ++n) {
            if (!(link_pages_ & (1u << n))) continue;
            ++in_use;
            highest = n;
        }
        if (in_use == 0) return;
        out_ += vsx::format_text("\n     %ldk of boot memory rom space required for this bootable run time map.", in_use * 8);
        out_ += vsx::format_text("\n     Most convenient boot memory rom size is %ldk bytes (%ldk bits).\n\n", (highest + 1) * 8,
            (highest + 1) * 64);
    }

    // Adds a block's length to the ROM or the RAM total; false when the
    // line ends here (a block of an input executable without owner).
    bool fixed_line_start(const used_block& b, const char* memory_word, int& rom_total, int& ram_total) {
        // Starts a line of the fixed maps. On false it has ended the line itself and added nothing
        // to the totals, so the caller goes on to the next block.
        blanks(5);
        range(b.start, b.length);
        out_ += ' ';
        length_field(b.length);
        out_ += memory_word;
        // Such a block has no symbol to give a ROM mark, a kind or a name.
        if (with_exe_ && b.owner == none) {
            out_ += "\n"sv;
            return false;
        }
        bool rom = is_rom(b);
        out_ += rom ? "rom " : "ram ";
        (rom ? rom_total : ram_total) += static_cast<int>(b.length);
        out_ += is_circular(b) ? "circ " : "     ";
        return true;
    }

    void fixed_program_memory() {
        out_ += "\n"sv;
        out_ += "     fixed program memory map:"sv;
        out_ += "\n\n"sv;
        int rom_total = 0;
        int ram_total = 0;
        // Static blocks come first, then those outside boot pages; one vector lets the same loop
        // and totals serve both.
        std::vector<const used_block*> blocks = static_list(memory_space::program);
        for (const used_block* b : page_list(memory_space::program, 0)) blocks.push_back(b);
        for (const used_block* b : blocks) {
            pass_on_piece();
            if (!fixed_line_start(*b, "pm ", rom_total, ram_total)) continue;
            if (b->pages != 0) {
                out_ += "page(s)   "sv;
                block_pages(*b);
            }
            if (b->is_static) out_ += "static "sv;
            out_ += kind_word(*b);
            block_name(*b);
            out_ += "\n"sv;
        }
        out_ += "\n\n\n"sv;
        blanks(5);
        out_ += vsx::format_text("fixed program memory rom: %6d.", rom_total);
        out_ += "\n"sv;
        blanks(5);
        out_ += vsx::format_text("fixed program memory ram: %6d.", ram_total);
        out_ += "\n"sv;
    }

    void dynamic_data_memory() {
        out_ += "\n\n     dynamic data memory map:"sv;
        out_ += "\n"sv;
        for (int n = 0; n < 8; ++n) {
            std::vector<const used_block*> blocks = page_list(memory_space::data, n + 1);
            if (blocks.empty()) continue;
            out_ += "\n"sv;
            out_ += "    "sv;
            out_ += vsx::format_text("\n     boot page %d\n", n);
            // These totals are kept to 16 bits, unlike the int totals of the fixed maps.
            std::int16_t rom_total = 0;
            std::int16_t ram_total = 0;
            for (const used_block* b : blocks) {
                pass_on_piece();
                blanks(5);
                range(b->start, b->length);
                blanks(1);
                length_field(b->length);
                bool rom = is_rom(*b);
                out_ += rom ? "rom " : "ram ";
                std::int16_t& total = rom ? rom_total : ram_total;
                total = static_cast<std::int16_t>(total + b->length);
                out_ += is_circular(*b) ? "circ " : "     ";
                out_ += kind_word(*b);
                block_name(*b);
                out_ += "\n"sv;
            }
            out_ += vsx::format_text("\n\n     dynamic data memory rom page %d: ", n);
            out_ += vsx::format_text("%6d\n", static_cast<int>(rom_total));
            out_ += vsx::format_text("     dynamic data memory ram page %d: ", n);
            out_ += vsx::format_text("%6d\n", static_cast<int>(ram_total));
        }
    }

    void fixed_data_memory() {
        out_ += "\n"sv;
        out_ += "     fixed data memory map:"sv;
        out_ += "\n\n"sv;
        int rom_total = 0;
        int ram_total = 0;
        for (const used_block* b : static_list(memory_space::data)) {
            pass_on_piece();
            if (!fixed_line_start(*b, "dm ", rom_total, ram_total)) continue;
            out_ += kind_word(*b);
            if (b->pages != 0) {
                out_ += "page(s)   "sv;
                block_pages(*b);
            }
            if (b->is_static) out_ += "static "sv;
            block_name(*b);
            out_ += "\n"sv;
        }
        // These blocks get no rom or ram word, and the totals below do not include them: those
        // count the static list above.
        for (const used_block* b : page_list(memory_space::data, 0)) {
            pass_on_piece();
            blanks(5);
            range(b->start, b->length);
            out_ += ' ';
            length_field(b->length);
            out_ += "dm "sv;
            block_pages(*b);
            if (b->is_static) out_ += "static "sv;
            block_name(*b);
            out_ += "\n"sv;
        }
        out_ += "\n\n\n"sv;
        blanks(5);
        out_ += vsx::format_text("fixed data memory rom: %6d.", rom_total);
        out_ += "\n"sv;
        blanks(5);
        out_ += vsx::format_text("fixed data memory ram: %6d.", ram_total);
        out_ += "\n\n\n\n"sv;
    }

    link_context& ctx_;
    // Null when the text is to stay in out_.
    vsx::output_file* file_;
    std::string out_;  // everything after the banner, or the piece in hand
    bool paged_;
    // True with input executables, whose blocks may lack an owner.
    bool with_exe_;
    std::uint32_t link_pages_ = 0;
    // One flag per symbol: another entry follows it in the linkable chain, which prints as
    // "(global)".
    std::vector<bool> chained_on_;
};

}  // namespace

void start_map_text(link_context& ctx) {
    auto job = std::make_unique<link_context::map_text_job>();
    // The thread keeps this reference. It stays valid when job is moved into the context, because
    // only the pointer moves and not the object.
    link_context::map_text_job& made = *job;
    // The room comes from this thread's heap, whose pages the link has
    // brought in already; a line of the map takes some ninety characters.
    made.text.reserve(ctx.tables.symbols.size() * 100 + 64 * 1024);
    try {
        job->thread = std::jthread([&ctx, &made] {
            // An exception that left the thread function would end the program, so it is caught
            // here and made stays unset.
            try {
                map_writer writer(ctx, nullptr, std::move(made.text));
                writer.run();
                made.text = std::move(writer.text());
                // Set last, so that a text that broke off is never used. write_map reads the flag
                // after the join, which is why it needs no lock.
                made.made = true;
            } catch (...) {
                // Out of room: the map is formatted when it is written.
            }
        });
    } catch (const std::system_error&) {
        return;  // no thread: the same
    }
    ctx.map_text = std::move(job);
}

// Takes the job out of the context and waits for its thread before looking at the result, even
// when there is no map file to write.
void write_map(link_context& ctx) {
    std::unique_ptr<link_context::map_text_job> job = std::move(ctx.map_text);
    if (job) job->thread.join();
    if (!ctx.map_file) return;
    // The banner has to go first, as the prepared text starts right after it.
    print_map_banner(*ctx.map_file);
    // The fallback formats the same text on this thread, piece by piece into the file.
    if (job && job->made) ctx.map_file->write(job->text);
    else map_writer(ctx, ctx.map_file.get()).run();
}

}  // namespace klink
