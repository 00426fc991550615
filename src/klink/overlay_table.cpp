/*
 * Writes the overlays' own images and the table that describes them in the main output.
 * ovl_open_image points the pass at an overlay's stream and ovl_close_image points it back to the
 * main one; from the code pass to the data pass the output file is held in pass.overlay_outputs.
 * An overlay's checksum is complete after its data pass is closed, and ovl_write_table reads it,
 * so the table has to come after that.
 */
#include "common/format.hpp"
#include "klink/image_stream.hpp"
#include "klink/init_records.hpp"
#include "klink/link_context.hpp"
#include "klink/output_files.hpp"
#include "klink/overlay_parts.hpp"
#include "klink/overlays.hpp"
#include "klink/report.hpp"

namespace klink {
namespace {

constexpr std::size_t table_record_limit = 65535;
// One entry is six words of four hex digits, each followed by a space: 6 * 5 = 30 characters. The
// loop in ovl_write_table stops before one more entry would bring the record to the limit.
constexpr std::size_t table_entry_room = 30;

index module_named(const link_context& ctx, const std::string& name) {
    for (const module_lists& lists : ctx.tables.modules)
        if (ctx.tables.symbols[lists.symbol].name == name) return lists.symbol;
    return none;
}

// Keeps the low 16 bits, so a negative value still prints as four hex digits: -1, the address of
// an overlay without a region, gives ffff.
unsigned word16(std::int64_t value) { return static_cast<unsigned>(value) & 0xFFFFu; }

}  // namespace

void ovl_open_image(link_context& ctx, image_pass& pass, image_stream& image, index overlay, bool data_pass) {
    overlay_record& o = ctx.overlay_set.list[overlay];
    image.name = o.image_name;
    // The data pass goes on in the file the code pass wrote.
    std::unique_ptr<vsx::output_file>& output = pass.overlay_outputs[overlay];
    if (!output) {
        try {
            output = std::make_unique<vsx::output_file>(image.name);
        } catch (const vsx::output_error&) {
            report(ctx, msg::cannot_create_executable, {image.name});
        }
    }
    image.file = output->stream();
    o.image_made = true;
    image.block_open = false;
    image.block_start = 0;
    image.block_sum = 0;
    image.image_sum = 0;
    pass.overlay = &image;
    // The code pass starts the file with its mark and ovl_close_image adds the end mark in the
    // data pass, so both passes share one pair.
    if (!data_pass) {
        write_start_mark(image);
        return;
    }
    // The identifier is the overlay image's first data block.
    std::string number = std::to_string(o.number);
    // ovl_begin_objects makes the module and the identifier under these names, so the spellings
    // must stay in step. For overlay 3 the record is "$i_OVERLAY_3_ID 0003 ".
    pass.module = module_named(ctx, "OVERLAY_" + number + "_DATA");
    pass.page = 0;
    write_init_record(ctx, pass, vsx::format_text("$i_OVERLAY_%d_ID %04X ", o.number, static_cast<unsigned>(o.number)),
                      0);
}

void ovl_close_image(link_context& ctx, image_pass& pass, image_stream& image, index overlay, bool data_pass) {
    overlay_record& o = ctx.overlay_set.list[overlay];
    close_block(image);
    if (data_pass) {
        write_end_mark(image);
        o.checksum += image.image_sum;  // the code pass left its words' sum
    } else {
        o.checksum = image.image_sum;
    }
    flush_image(image);
    image.file = nullptr;
    if (data_pass) commit_output(ctx, *pass.overlay_outputs[overlay]);
    image.block_start = 0;
    image.block_sum = 0;
    pass.overlay = nullptr;
    pass.current = &pass.main;
}

void ovl_write_table(link_context& ctx, image_pass& pass) {
    overlay_tables& set = ctx.overlay_set;
    // make_region_symbols leaves these at none when no overlay has the byte or segment load type;
    // such a link gets no table.
    if (set.table_module == none || set.count_symbol == none || set.table_symbol == none) return;
    pass.module = set.table_module;
    pass.page = 0;
    std::unique_ptr<vsx::output_file> table_text;
    try {
        table_text = std::make_unique<vsx::output_file>("ovltbl.int");
    } catch (const vsx::output_error&) {
    }
    // The listing is optional: without it text is null, and the table still goes into the image.
    std::FILE* text = table_text ? table_text->stream() : nullptr;
    if (text) vsx::print_to(text, "Generating Overlay Table..\n");
    else report_text(ctx, severity::warning, "Could not open ovltbl.int\n");

    write_init_record(ctx, pass, vsx::format_text("$iTVN_OVL_CNT %04X ", static_cast<unsigned>(set.list.size())), 0);

    std::string record = "$iTVN_OVERLAY_TABLE ";
    auto note = [&](const char* format, const std::string& words) {
        if (text) vsx::print_to(text, format, words.c_str());
    };
    for (overlay_record& o : set.list) {
        if (record.size() + table_entry_room >= table_record_limit) break;
        const overlay_region* r = region_of(ctx, o);
        std::int64_t address = r ? r->address : -1;
        bool in_dm = r && r->memory == memory_space::data;
        if (text) {
            vsx::print_to(text, "Overlay %d\n", o.number);
            vsx::print_to(text, "\tAddress %.4x\n", word16(address));
            vsx::print_to(text, "\tMax Size %.4x\n", word16(o.maximum_size));
            vsx::print_to(text, "\tCheckSum %.4x\n", static_cast<unsigned>(o.checksum));
            vsx::print_to(text, "\tRegion id %d\n", o.region_number);
            vsx::print_to(text, "\tMem Type %s\n", in_dm ? "DM" : "PM");
        }
        // An overlay at 0x1000 in data memory with size 0x20 and checksum 0x12345 gives "1000 0000
        // 0001 0020 2345 0001 ", the low half of the sum first. make_region_symbols reserves the
        // same six words per overlay.
        std::string words = vsx::format_text("%.4x 0000 ", word16(address));
        record += words;
        note("\tcurrent dmaddr (BIAD, BEAD): %s\n", words);
        words = vsx::format_text("%.4x ", in_dm ? 1u : 0u);
        record += words;
        note("\tcurrent dmaddr (BDMA Ctrl: BMPAGE,BTYPE): %s\n", words);
        words = vsx::format_text("%.4x ", word16(o.maximum_size));
        record += words;
        note("\tcurrent dmaddr (BWCOUNT): %s\n", words);
        words = vsx::format_text("%.4x %.4x ", o.checksum & 0xFFFFu, o.checksum >> 16);
        record += words;
        note("\tcurrent dmaddr, 2 checksum words: %s\n", words);
    }
    record += ' ';
    if (text) {
        vsx::print_to(text, "%s\n", record.c_str());
        commit_output(ctx, *table_text);
    } else {
        report_text(ctx, severity::warning, "Could not open ovltbl.int\n");
    }
    write_init_record(ctx, pass, record, 0);
}

void add_overlay_outputs(const link_context& ctx, std::vector<std::string>& names) {
    // image_made is set on opening, so an overlay no pass has reached is left out. The records are
    // still there after a link error because finish_overlays then keeps them.
    for (const overlay_record& o : ctx.overlay_set.list)
        if (o.image_made) names.push_back(o.image_name);
    if (!ctx.settings.symbol_file) return;
    for (const overlay_output& o : ctx.overlay_outputs) {
        names.push_back(o.symbol_name);
        names.push_back(o.file_list_name);
    }
}

}  // namespace klink
