/*
 * Writes the symbol files and file lists of a link, one pair for each overlay and one for the main
 * program, and can later insert hardware overlay lines into a finished symbol file. symbol_writer
 * goes through the boot pages and, within each, through the modules, choosing the symbols that
 * belong to its page and overlay. Symbol lines gather in one buffer while header and closing lines
 * go straight to the file, so the buffer must be emptied before a direct write follows it. Each
 * output is committed once its contents are complete.
 */
#include "klink/symbol_file.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/format.hpp"
#include "klink/image_stream.hpp"
#include "klink/library_files.hpp"
#include "klink/link_context.hpp"
#include "klink/output_files.hpp"
#include "klink/reference_lookup.hpp"
#include "klink/report.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

// The limit covers the whole name: each of the prefixes used here has 11 characters, which leaves
// 22 for the file name.
constexpr std::size_t overlay_name_limit = 33;
constexpr std::size_t copied_line_limit = 199;

std::string without_extension(const std::string& name) {
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Opens an output of the symbol files; one that cannot be made ends the link.
std::unique_ptr<vsx::output_file> create_symbol_output(link_context& ctx, const std::string& name) {
    std::unique_ptr<vsx::output_file> file;
    try {
        file = std::make_unique<vsx::output_file>(name);
    } catch (const vsx::output_error&) {
        // The callers use the result without a check, so this relies on the message being fatal
        // and throwing.
        report(ctx, msg::cannot_create_symbol_file, {name});
    }
    return file;
}

class symbol_writer {
public:
    symbol_writer(link_context& ctx, std::FILE* file, int overlay)
        : ctx_(ctx), file_(file), overlay_(overlay), has_overlays_(!ctx.overlay_outputs.empty()) {}

    void run() {
        vsx::print_to(file_, "%c%cd\n", mark_escape, mark_escape);
        int model = ctx_.arch().model;
        // For model 5611 the line is "_processor_5611 5611d".
        vsx::print_to(file_, "%s%4d %04dd\n", "_processor_", model, model);
        // Only the main program's file lists the overlays, each with its number as four hex
        // digits: number 10 in data memory ends in "000ad".
        if (overlay_ == 0) {
            for (const overlay_output& o : ctx_.overlay_outputs) {
                std::string name = ("_f_SWOVLAY_" + without_extension(o.image_name)).substr(0, overlay_name_limit);
                vsx::print_to(file_, "%s %04x%c\n", name.c_str(), static_cast<unsigned>(o.number),
                              o.program_memory ? 'p' : 'd');
            }
        }
        // The boot pages of all modules together, so that a page no module uses costs no pass over
        // the modules. Pass 0, for what is on no boot page, is always made.
        std::uint32_t pages_in_use = 0;
        for (const module_lists& lists : ctx_.tables.modules) pages_in_use |= ctx_.tables.symbols[lists.symbol].boot_pages;
        for (int p = 0; p < page_count; ++p) {
            if (p != 0 && !(pages_in_use & (1u << (p - 1)))) continue;
            for (const module_lists& lists : ctx_.tables.modules) module_group(lists, p);
        }
        // The closing line is written directly, so lines still in the buffer have to go out before
        // it.
        flush_lines();
        vsx::print_to(file_, "%c%co\n", mark_escape, mark_escape);
    }

private:
    // Pass p stands for bit p - 1, and pass 0 for a module on no boot page. With boot_pages 5
    // (bits 0 and 2) a module is selected in passes 1 and 3.
    static bool module_selected(const symbol_record& module, int p) {
        return p == 0 ? module.boot_pages == 0 : (module.boot_pages & (1u << (p - 1))) != 0;
    }

    static bool symbol_selected(const symbol_record& record, int p) {
        return p == 0 ? record.boot_pages == 0 : (record.boot_pages >> (p - 1)) != 0;
    }

    int overlay_of(index alc) const { return ctx_.tables.allocations[alc].overlay; }

    // A symbol with no block takes its module's; with neither it is in every file.
    bool belongs(const symbol_record& record) const {
        if (!has_overlays_) return true;
        if (record.allocation != none) return overlay_of(record.allocation) == overlay_;
        index module_alc = record.module == none ? none : ctx_.tables.symbols[record.module].allocation;
        if (module_alc != none) return overlay_of(module_alc) == overlay_;
        return true;
    }

    // Differs from belongs for a symbol when neither it nor its module has a block: such a symbol
    // may be listed, but it is no reason to write the module line.
    bool counts_for_module_line(const symbol_record& record) const {
        if (record.allocation != none) return overlay_of(record.allocation) == overlay_;
        index module_alc = record.module == none ? none : ctx_.tables.symbols[record.module].allocation;
        return module_alc != none && overlay_of(module_alc) == overlay_;
    }

    void module_group(const module_lists& lists, int p) {
        const symbol_record& module = ctx_.tables.symbols[lists.symbol];
        if (!module_selected(module, p)) return;
        // Without overlays the module line is always written. With them it takes at least one
        // other member on this page and in this overlay, so an overlay's file does not name
        // modules that add nothing to it.
        bool write_module_line = !has_overlays_;
        for (index symbol : lists.members) {
            const symbol_record& record = ctx_.tables.symbols[symbol];
            if (symbol != lists.symbol && symbol_selected(record, p) && counts_for_module_line(record))
                write_module_line = true;
        }
        if (write_module_line) {
            std::int64_t a = address_for_page(ctx_, lists.symbol, p, false);
            // "_m%s %0*X" and the suffix.
            std::string& line = lines_;
            line += "_m";
            line += module.name.c_str();
            line += ' ';
            // A module with no address on this page is written at 0, unlike a symbol, which keeps
            // its -1.
            append_address(line, static_cast<std::uint32_t>(a < 0 ? 0 : a));
            append_suffix(line, memory_space::program, p);
            if (line.size() >= lines_limit) flush_lines();
        }
        for (index symbol : lists.members) {
            if (symbol == lists.symbol) continue;
            const symbol_record& record = ctx_.tables.symbols[symbol];
            if (!symbol_selected(record, p) || !belongs(record)) continue;
            // A bound external is normally left out here. With old_extensions its definition is
            // written under the referring module as well, even if it has no address. An unbound
            // external takes the ordinary path and is dropped when it has no address.
            if (record.kind == symbol_kind::external && record.definition != none) {
                if (!ctx_.settings.old_extensions) continue;
                symbol_line(record.definition, p, true);
            } else {
                symbol_line(symbol, p, false);
            }
        }
    }

    void symbol_line(index symbol, int p, bool even_without_address) {
        std::int64_t a = address_for_page(ctx_, symbol, p, false);
        if (a == -1 && !even_without_address) return;
        const symbol_record& record = ctx_.tables.symbols[symbol];
        // "%s %0*X" and the suffix; the name as far as a printed one goes.
        std::string& line = lines_;
        const std::size_t start = line.size();
        line += record.name.c_str();
        // The buffer already holds earlier lines, so the first letter of this name is at start,
        // not at 0. With old_symbols "_main" becomes "Xmain".
        if (ctx_.settings.old_symbols && line.size() > start && line[start] == '_') line[start] = 'X';
        line += ' ';
        // An address of -1 is written as the 32-bit number it is in the tables.
        append_address(line, static_cast<std::uint32_t>(a));
        append_suffix(line, record.memory, p);
        if (line.size() >= lines_limit) flush_lines();
    }

    // The symbol lines go to the file some kilobytes at a time rather than
    // with a call each.
    void flush_lines() {
        if (!lines_.empty()) std::fwrite(lines_.data(), 1, lines_.size(), file_);
        lines_.clear();
    }
    static constexpr std::size_t lines_limit = 32 * 1024;

    // "%0*X" with the address digits of the processor.
    void append_address(std::string& line, std::uint32_t value) const { append_hex(line, value, address_digits(ctx_)); }

    // "d", "p" or "b<page>", and the line end.
    static void append_suffix(std::string& line, memory_space memory, int p) {
        // Anything not in program memory gets d, whatever the page. Program memory gets p in pass
        // 0 and the page counted from 0 otherwise, so pass 3 writes "b2".
        if (memory != memory_space::program) line += "d\n";
        else if (p == 0) line += "p\n";
        else {
            line += 'b';
            line += std::to_string(p - 1);
            line += '\n';
        }
    }

    link_context& ctx_;
    std::FILE* file_;
    std::string lines_;  // the lines not yet given to the file
    int overlay_;
    bool has_overlays_;
};

}  // namespace

void write_symbols(link_context& ctx, std::FILE* file, int overlay) { symbol_writer(ctx, file, overlay).run(); }

void write_file_list(const link_context& ctx, std::FILE* file) {
    for (const file_entry& entry : ctx.file_table) {
        // The library members' module is listed under its own name, without
        // the run's temporary directory, so the list is the same every run.
        const std::string& name = entry.name == ctx.temp_base ? temp_module_name : entry.name;
        // "%s\n": the name as far as a printed one goes.
        const std::string_view printed(name.c_str());
        std::fwrite(printed.data(), 1, printed.size(), file);
        std::fputc('\n', file);
    }
}

void write_symbol_files(link_context& ctx) {
    // Checked before any file is opened, so a link that already has an error leaves no new symbol
    // files.
    if (ctx.link_error) throw link_abort{};
    for (const overlay_output& o : ctx.overlay_outputs) {
        std::unique_ptr<vsx::output_file> symbols = create_symbol_output(ctx, o.symbol_name);
        // The overlay's own number selects its symbols here; the main program's file below uses 0.
        write_symbols(ctx, symbols->stream(), o.number);
        commit_output(ctx, *symbols);
        std::unique_ptr<vsx::output_file> list = create_symbol_output(ctx, o.file_list_name);
        for (const std::string& name : o.files) vsx::print_to(list->stream(), "%s\n", name.c_str());
        commit_output(ctx, *list);
    }
    std::unique_ptr<vsx::output_file> symbols = create_symbol_output(ctx, ctx.names.symbol);
    write_symbols(ctx, symbols->stream(), 0);
    commit_output(ctx, *symbols);
    std::unique_ptr<vsx::output_file> list = create_symbol_output(ctx, ctx.names.secondary_symbol);
    write_file_list(ctx, list->stream());
    commit_output(ctx, *list);
}

// Rewrites symbol_name with two more lines for each group, placed after its first line. The new
// file is opened under the same name before the old one is read, so this depends on output_file
// leaving the old contents in place until commit_output.
void add_hardware_overlay_lines(link_context& ctx, const std::string& symbol_name,
                                const std::vector<hardware_overlay_group>& groups) {
    std::unique_ptr<vsx::output_file> temp_file;
    try {
        temp_file = std::make_unique<vsx::output_file>(symbol_name);
    } catch (const vsx::output_error&) {
        report(ctx, severity::warning, msg::no_temporary_name);
        report(ctx, msg::cannot_create_file, {symbol_name});
        return;
    }
    vsx::file_handle symbols(std::fopen(symbol_name.c_str(), "r"));
    if (!symbols) {
        report(ctx, msg::cannot_create_file, {symbol_name});
        return;
    }
    std::FILE* temp = temp_file->stream();
    // The first line, then the groups' lines, then the rest as it was.
    std::string piece;
    bool first_line_done = false;
    while (!first_line_done && read_piece(symbols.get(), copied_line_limit, piece)) {
        std::fwrite(piece.data(), 1, piece.size(), temp);
        // A first line longer than one piece arrives in several; only the piece that ends in a
        // line end completes it, so the new lines cannot land in the middle of it.
        first_line_done = piece.back() == '\n';
    }
    for (const hardware_overlay_group& g : groups) {
        std::string base = without_extension(g.executable);
        char memory = g.program_memory ? 'p' : 'd';
        std::string page_name = ("_f_HWOVLAY_" + base).substr(0, overlay_name_limit);
        std::string register_name = ("_OVLAY_REG_" + base).substr(0, overlay_name_limit);
        // For "ab.exe" on page 3 in program memory the two lines are "_f_HWOVLAY_ab 0003p" and
        // "_OVLAY_REG_ab 002ep"; both carry the group's memory letter.
        vsx::print_to(temp, "%s %04x%c\n", page_name.c_str(), static_cast<unsigned>(g.page), memory);
        vsx::print_to(temp, "%s %s%c\n", register_name.c_str(), g.program_memory ? "002e" : "002f", memory);
    }
    while (read_piece(symbols.get(), copied_line_limit, piece)) std::fwrite(piece.data(), 1, piece.size(), temp);
    // Closed before the commit, so the old file is not still open for reading when the new one
    // takes its name.
    symbols.reset();
    // A failure has set link_error, which ends the run.
    (void)commit_output(ctx, *temp_file, std::nothrow);
}

}  // namespace klink
