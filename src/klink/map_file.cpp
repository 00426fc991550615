#include "klink/map_file.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "common/banner.hpp"
#include "common/format.hpp"
#include "klink/link_context.hpp"
#include "klink/reference_lookup.hpp"
#include "klink/symbol_table.hpp"

namespace klink {
namespace {

constexpr std::size_t name_width = 32;
constexpr std::int64_t boot_page_words = 0x800;
constexpr std::int64_t boot_rom_page_bytes = 0x2000;

// Addresses that may be -1 are written as the 32-bit numbers they are in the tables.
unsigned hex32(std::int64_t value) { return static_cast<std::uint32_t>(value); }

class map_writer {
public:
    explicit map_writer(link_context& ctx)
        : ctx_(ctx), file_(ctx.map_file->stream()), paged_(ctx.arch().p_variant), with_exe_(!ctx.exe_inputs.empty()) {
        for (const module_lists& lists : ctx.tables.modules) link_pages_ |= ctx.tables.symbols[lists.symbol].boot_pages;
        // Modules and globals are chained in declaration order; all but the
        // last have another entry after them.
        chained_on_.assign(ctx.tables.symbols.size(), false);
        const std::vector<index>& chain = ctx.tables.linkable;
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            if (chain[i] < chained_on_.size()) chained_on_[chain[i]] = true;
    }

    void run() {
        vsx::print_banner(file_, vsx::tool_version("VSX-5630 Family Linker", "3.2"));
        const architecture_settings& a = ctx_.arch();
        vsx::print_to(file_, "\n%s (%s) mapped according to %s (%s)", ctx_.names.display.c_str(), ctx_.names.executable.c_str(),
            a.system_name.c_str(), ctx_.names.architecture.c_str());
        for (const module_lists& lists : ctx_.tables.modules) module_xref(lists);
        vsx::print_to(file_, "\n");
        vsx::print_to(file_, "\n\n     563x memory per ");
        vsx::print_to(file_, "%s (%s)", a.system_name.c_str(), ctx_.names.architecture.c_str());
        vsx::print_to(file_, "\n\n");
        if (link_pages_ != 0 && !a.m_variant) internal_memory_lines();
        for (const segment& seg : ctx_.segments)
            if (seg.length >= 0) segment_line(seg);
        boot_memory_section();
        boot_rom_sizes();
        fixed_program_memory();
        dynamic_data_memory();
        fixed_data_memory();
    }

private:
    void blanks(std::size_t count) { vsx::print_to(file_, "%s", std::string(count, ' ').c_str()); }

    void name_field(const std::string& name) {
        vsx::print_to(file_, "%s", name.c_str());
        if (name.size() < name_width) blanks(name_width - name.size());
    }

    void length_field(std::int64_t length) { vsx::print_to(file_, "[%6ld.] ", static_cast<long>(length)); }

    void address(std::int64_t a) {
        if (paged_)
            vsx::print_to(file_, "%02lX:%04lX", static_cast<unsigned long>(hex32(a / 0x4000) & 0xFF),
                static_cast<unsigned long>((a % 0x4000) & 0x3FFF));
        else
            vsx::print_to(file_, "%04lX", static_cast<unsigned long>(a & 0x3FFF));
    }

    void range(std::int64_t start, std::int64_t length) {
        address(start);
        vsx::print_to(file_, " - ");
        address(start + length - 1);
    }

    std::int64_t addr(index symbol, int page) { return address_for_page(ctx_, symbol, page, false); }

    void short_address(index symbol) {
        vsx::print_to(file_, " ");
        address(addr(symbol, 0));
        vsx::print_to(file_, " ");
    }

    void page_entry(int n, index symbol) {
        vsx::print_to(file_, paged_ ? "%d:%06lX " : "%d:%04lX ", n, static_cast<unsigned long>(hex32(addr(symbol, n + 1))));
    }

    // ---- cross-reference ----

    void module_xref(const module_lists& lists) {
        const symbol_record& module = ctx_.tables.symbols[lists.symbol];
        vsx::print_to(file_, "\n\n     xref for module: %s     ", module.name.c_str());
        if (module.boot_pages != 0) {
            vsx::print_to(file_, "boot memory page(s) ");
            for (int n = 0; n < 8; ++n)
                if (module.boot_pages & (1u << n)) vsx::print_to(file_, "%d,", n);
        }
        vsx::print_to(file_, "\n");
        for (index symbol : lists.members) xref_entry(symbol);
    }

    void xref_entry(index symbol) {
        const symbol_record& s = ctx_.tables.symbols[symbol];
        vsx::print_to(file_, "\n     ");
        name_field(s.name);
        bool external = s.kind == symbol_kind::external;
        if (s.memory == memory_space::program) vsx::print_to(file_, "pm ");
        else if (external) blanks(3);
        else vsx::print_to(file_, "dm ");
        if (external && s.definition == none) return;

        if (external) {
            index d = s.definition;
            if (s.boot_pages == 0) short_address(d);
            for (int n = 0; n < 8; ++n)
                if (s.boot_pages & (1u << n)) page_entry(n, d);
            vsx::print_to(file_, "[%04X]", hex32(ctx_.tables.symbols[d].length));
        } else if (s.kind == symbol_kind::label) {
            if (s.boot_pages == 0) short_address(symbol);
            for (int n = 0; n < 8; ++n)
                if (s.boot_pages & (1u << n)) page_entry(n, symbol);
            blanks(6);
        } else {
            if (s.boot_pages == 0) {
                if (addr(symbol, 0) == -1) vsx::print_to(file_, "XXXXXX ");
                else short_address(symbol);
            }
            for (int n = 0; n < 8; ++n) {
                if (!(s.boot_pages & (1u << n))) continue;
                if (addr(symbol, n + 1) == -1) vsx::print_to(file_, "XXXXXX ");
                else page_entry(n, symbol);
            }
            vsx::print_to(file_, "[%04X]", hex32(s.length));
        }
        blanks(3);
        switch (s.kind) {
        case symbol_kind::external: vsx::print_to(file_, "extern(%s)", module_name_of(ctx_, s.definition).c_str()); break;
        case symbol_kind::variable: vsx::print_to(file_, "variable"); break;
        case symbol_kind::module: vsx::print_to(file_, "module"); break;
        case symbol_kind::label: vsx::print_to(file_, "label"); break;
        case symbol_kind::port: vsx::print_to(file_, "port"); break;
        case symbol_kind::global_declaration: break;
        }
        if (symbol < chained_on_.size() && chained_on_[symbol]) vsx::print_to(file_, "(global)");
        else blanks(8);
    }

    // ---- architecture ----

    void internal_memory_lines() {
        const architecture_settings& a = ctx_.arch();
        if (a.booting) {
            if (a.model == 5611) vsx::print_to(file_, "     internal 5611 pm ram mapped to 0000 - 1fff");
            else vsx::print_to(file_, "     internal %d pm ram mapped to 0000 - 07ff (auto booted at reset)", a.model);
        } else {
            if (a.model == 5611) vsx::print_to(file_, "     internal 5611 pm ram mapped to 2000 - 3fff (no auto boot)");
            else vsx::print_to(file_, "     internal %d pm ram mapped to 3800 - 3fff (no auto boot)", a.model);
        }
        if (a.model == 5689 || a.model == 5601) vsx::print_to(file_, "\n     internal %d dm ram mapped to 3000 - 37FF\n", a.model);
        else if (a.model == 5611) vsx::print_to(file_, "\n     internal %d dm ram mapped to 2000 - 3FDF\n", a.model);
        else vsx::print_to(file_, "\n     internal %d dm ram mapped to 3800 - 3BFF\n", a.model);
    }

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
        return "external ";
    }

    void segment_line(const segment& seg) {
        blanks(5);
        range(seg.start, seg.length);
        blanks(1);
        length_field(seg.length);
        vsx::print_to(file_, "%s", location_word(seg));
        vsx::print_to(file_, seg.memory == memory_space::program ? "pm " : seg.memory == memory_space::data ? "dm " : "bm ");
        vsx::print_to(file_, seg.rom ? "rom " : "ram ");
        if (seg.data && seg.code) vsx::print_to(file_, "data/code ");
        else if (seg.data) vsx::print_to(file_, "data ");
        else if (seg.code) vsx::print_to(file_, "code ");
        else if (seg.port) vsx::print_to(file_, "port ");
        name_field(seg.name);
        vsx::print_to(file_, "\n");
    }

    // ---- memory in use ----

    // The blocks of a list from its head node up to the end node.
    std::vector<const used_block*> walk(memory_space memory, index head, bool non_static_only) const {
        std::vector<const used_block*> blocks;
        const memory_lists& m = ctx_.lists_of(memory);
        if (head >= m.nodes.size()) return blocks;
        std::size_t steps = 0;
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

    std::vector<const used_block*> page_list(memory_space memory, int page) const {
        return walk(memory, ctx_.lists_of(memory).page_heads[static_cast<std::size_t>(page)], true);
    }

    const symbol_record* owner(const used_block& b) const {
        return b.owner == none || b.owner >= ctx_.tables.symbols.size() ? nullptr : &ctx_.tables.symbols[b.owner];
    }

    bool is_rom(const used_block& b) const {
        const symbol_record* s = owner(b);
        return s && s->allocation != none && s->allocation < ctx_.tables.allocations.size() &&
               ctx_.tables.allocations[s->allocation].rom;
    }

    bool is_circular(const used_block& b) const {
        const symbol_record* s = owner(b);
        return s && s->circular;
    }

    const char* kind_word(const used_block& b) const {
        if (b.type == alc_type::port) return "port     ";
        if (b.type == alc_type::variables) return "variable ";
        return "module   ";
    }

    std::string owner_name(const used_block& b) const {
        const symbol_record* s = owner(b);
        return s ? s->name : std::string();
    }

    // "module" for a module's block, "name of module " for the others.
    void block_name(const used_block& b) {
        if (b.type == alc_type::module_code) vsx::print_to(file_, "%s", owner_name(b).c_str());
        else vsx::print_to(file_, "%s of %s ", owner_name(b).c_str(), module_name_of(ctx_, b.owner).c_str());
    }

    void block_pages(const used_block& b) {
        for (int n = 0; n < 8; ++n)
            if (b.pages & (1u << n)) vsx::print_to(file_, "%d,", n);
    }

    void boot_memory_section() {
        const architecture_settings& a = ctx_.arch();
        vsx::print_to(file_, "\n");
        vsx::print_to(file_, "\n\n     boot memory and bootable run time program memory map:");
        vsx::print_to(file_, "\n");
        for (int n = 0; n < 8; ++n) {
            std::vector<const used_block*> blocks = page_list(memory_space::program, n + 1);
            if (blocks.empty()) continue;
            vsx::print_to(file_, "\n     boot page %d", n);
            if (n == 0 && a.booting) vsx::print_to(file_, "  (auto boot)");
            vsx::print_to(file_, "\n");
            for (const used_block* b : blocks) {
                blanks(5);
                std::int64_t page_base = n * boot_page_words;
                if (a.booting && b->start < boot_page_words) {
                    vsx::print_to(file_, "bm: %04lX - %04lX ", static_cast<unsigned long>(hex32(page_base + b->start)),
                        static_cast<unsigned long>(hex32(page_base + b->start + b->length - 1)));
                    std::int64_t rom_base = n * boot_rom_page_bytes;
                    vsx::print_to(file_, "(x8rom: %04lX - %04lX) ", static_cast<unsigned long>(hex32(rom_base + b->start * 4)),
                        static_cast<unsigned long>(hex32(rom_base + (b->start + b->length) * 4 - 1)));
                } else if (a.booting) {
                    blanks(37);
                } else {
                    vsx::print_to(file_, "bm: %04lX - %04lX ", static_cast<unsigned long>(hex32(page_base + b->start - 0x3800)),
                        static_cast<unsigned long>(hex32(page_base + b->start + b->length - 0x3801)));
                }
                range(b->start, b->length);
                blanks(1);
                length_field(b->length);
                vsx::print_to(file_, is_rom(*b) ? "rom " : "ram ");
                vsx::print_to(file_, is_circular(*b) ? "circ " : "     ");
                if (b->type == alc_type::module_code) {
                    vsx::print_to(file_, "module   %s ", owner_name(*b).c_str());
                } else {
                    vsx::print_to(file_, b->type == alc_type::port ? "port     " : "variable ");
                    vsx::print_to(file_, "%s of %s ", owner_name(*b).c_str(), module_name_of(ctx_, b->owner).c_str());
                }
                vsx::print_to(file_, "\n");
            }
        }
    }

    void boot_rom_sizes() {
        long in_use = 0;
        long highest = -1;
        for (int n = 0; n < 8; ++n) {
            if (!(link_pages_ & (1u << n))) continue;
            ++in_use;
            highest = n;
        }
        if (in_use == 0) return;
        vsx::print_to(file_, "\n     %ldk of boot memory rom space required for this bootable run time map.", in_use * 8);
        vsx::print_to(file_, "\n     Most convenient boot memory rom size is %ldk bytes (%ldk bits).\n\n", (highest + 1) * 8,
            (highest + 1) * 64);
    }

    // Adds a block's length to the ROM or the RAM total; false when the
    // line ends here (a block of an input executable without owner).
    bool fixed_line_start(const used_block& b, const char* memory_word, int& rom_total, int& ram_total) {
        blanks(5);
        range(b.start, b.length);
        vsx::print_to(file_, " [%6ld.] %s", static_cast<long>(b.length), memory_word);
        if (with_exe_ && b.owner == none) {
            vsx::print_to(file_, "\n");
            return false;
        }
        bool rom = is_rom(b);
        vsx::print_to(file_, rom ? "rom " : "ram ");
        (rom ? rom_total : ram_total) += static_cast<int>(b.length);
        vsx::print_to(file_, is_circular(b) ? "circ " : "     ");
        return true;
    }

    void fixed_program_memory() {
        vsx::print_to(file_, "\n");
        vsx::print_to(file_, "     fixed program memory map:");
        vsx::print_to(file_, "\n\n");
        int rom_total = 0;
        int ram_total = 0;
        std::vector<const used_block*> blocks = static_list(memory_space::program);
        for (const used_block* b : page_list(memory_space::program, 0)) blocks.push_back(b);
        for (const used_block* b : blocks) {
            if (!fixed_line_start(*b, "pm ", rom_total, ram_total)) continue;
            if (b->pages != 0) {
                vsx::print_to(file_, "page(s)   ");
                block_pages(*b);
            }
            if (b->is_static) vsx::print_to(file_, "static ");
            vsx::print_to(file_, "%s", kind_word(*b));
            block_name(*b);
            vsx::print_to(file_, "\n");
        }
        vsx::print_to(file_, "\n\n\n");
        blanks(5);
        vsx::print_to(file_, "fixed program memory rom: %6d.", rom_total);
        vsx::print_to(file_, "\n");
        blanks(5);
        vsx::print_to(file_, "fixed program memory ram: %6d.", ram_total);
        vsx::print_to(file_, "\n");
    }

    void dynamic_data_memory() {
        vsx::print_to(file_, "\n\n     dynamic data memory map:");
        vsx::print_to(file_, "\n");
        for (int n = 0; n < 8; ++n) {
            std::vector<const used_block*> blocks = page_list(memory_space::data, n + 1);
            if (blocks.empty()) continue;
            vsx::print_to(file_, "\n");
            vsx::print_to(file_, "    ");
            vsx::print_to(file_, "\n     boot page %d\n", n);
            std::int16_t rom_total = 0;
            std::int16_t ram_total = 0;
            for (const used_block* b : blocks) {
                blanks(5);
                range(b->start, b->length);
                blanks(1);
                length_field(b->length);
                bool rom = is_rom(*b);
                vsx::print_to(file_, rom ? "rom " : "ram ");
                std::int16_t& total = rom ? rom_total : ram_total;
                total = static_cast<std::int16_t>(total + b->length);
                vsx::print_to(file_, is_circular(*b) ? "circ " : "     ");
                vsx::print_to(file_, "%s", kind_word(*b));
                block_name(*b);
                vsx::print_to(file_, "\n");
            }
            vsx::print_to(file_, "\n\n     dynamic data memory rom page %d: ", n);
            vsx::print_to(file_, "%6d\n", static_cast<int>(rom_total));
            vsx::print_to(file_, "     dynamic data memory ram page %d: ", n);
            vsx::print_to(file_, "%6d\n", static_cast<int>(ram_total));
        }
    }

    void fixed_data_memory() {
        vsx::print_to(file_, "\n");
        vsx::print_to(file_, "     fixed data memory map:");
        vsx::print_to(file_, "\n\n");
        int rom_total = 0;
        int ram_total = 0;
        for (const used_block* b : static_list(memory_space::data)) {
            if (!fixed_line_start(*b, "dm ", rom_total, ram_total)) continue;
            vsx::print_to(file_, "%s", kind_word(*b));
            if (b->pages != 0) {
                vsx::print_to(file_, "page(s)   ");
                block_pages(*b);
            }
            if (b->is_static) vsx::print_to(file_, "static ");
            block_name(*b);
            vsx::print_to(file_, "\n");
        }
        for (const used_block* b : page_list(memory_space::data, 0)) {
            blanks(5);
            range(b->start, b->length);
            vsx::print_to(file_, " [%6ld.] dm ", static_cast<long>(b->length));
            block_pages(*b);
            if (b->is_static) vsx::print_to(file_, "static ");
            block_name(*b);
            vsx::print_to(file_, "\n");
        }
        vsx::print_to(file_, "\n\n\n");
        blanks(5);
        vsx::print_to(file_, "fixed data memory rom: %6d.", rom_total);
        vsx::print_to(file_, "\n");
        blanks(5);
        vsx::print_to(file_, "fixed data memory ram: %6d.", ram_total);
        vsx::print_to(file_, "\n\n\n\n");
    }

    link_context& ctx_;
    std::FILE* file_;
    bool paged_;
    bool with_exe_;
    std::uint32_t link_pages_ = 0;
    std::vector<bool> chained_on_;
};

}  // namespace

void write_map(link_context& ctx) {
    if (!ctx.map_file) return;
    map_writer(ctx).run();
}

}  // namespace klink
