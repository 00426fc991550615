/*
 * Patches the symbol reference of one code record and writes the finished word to the current
 * image. fix_code_word parses the opcode, the name and the optional suffixes, and classify_opcode
 * then decides how lookup_reference searches and how large the result may be. The value is
 * adjusted by page and offset, checked against the limit and merged by insert_field. Records
 * without a reference go straight through. ctx.located_externally carries a side result of the
 * lookup, so it is cleared before and tested after it.
 */
#include "klink/code_fixup.hpp"

#include <array>

#include "common/format.hpp"
#include "klink/output_files.hpp"
#include "klink/record_fields.hpp"
#include "klink/reference_lookup.hpp"
#include "klink/report.hpp"

namespace klink {
namespace {

// No row's bits begin another row's bits, so at most one row can match an opcode. A new row that
// breaks this makes the table order matter.
struct class_row {
    int shift;  // the opcode bits compared start here and run to bit 23
    std::uint32_t bits;
    opcode_class what;
};

constexpr std::int64_t address_limit = 0x3FFF;
constexpr std::int64_t data_limit = 0xFFFF;

// Tested in this order; the first row whose bits match takes the opcode.
constexpr std::array<class_row, 7> class_table{{
    {21, 0b101, {1, symbol_kind::variable, memory_space::none, true, address_limit}},
    {21, 0b100, {2, symbol_kind::variable, memory_space::data, false, address_limit}},
    {20, 0b0100, {3, symbol_kind::variable, memory_space::none, true, data_limit}},
    {20, 0b0011, {4, symbol_kind::variable, memory_space::none, true, address_limit}},
    {19, 0b00011, {5, symbol_kind::label, memory_space::program, false, address_limit}},
    {18, 0b000101, {6, symbol_kind::label, memory_space::program, false, address_limit}},
    {16, 0b00000011, {7, symbol_kind::label, memory_space::program, false, address_limit}},
}};

// The "____SEG" reference of a paged processor: the start of the segment
// named by the rest of the name.
std::int64_t segment_start(link_context& ctx, image_pass& pass, std::string_view name) {
    // The caller has checked the seven-character prefix; a shorter name would make substr throw.
    std::string_view rest = name.substr(7);
    std::size_t end = 0;
    while (end < rest.size() && static_cast<unsigned char>(rest[end]) > 32) ++end;
    std::string segment_name(rest.substr(0, end));
    for (const segment& seg : ctx.segments)
        if (seg.name == segment_name) return seg.start;
    // The program stops here without the end of the link; only the image
    // cut short is not left behind.
    if (pass.main_output) {
        drop_pending(pass.main);
        pass.main.file = nullptr;
        pass.main_output->discard();
        remove_file(pass.main.name);
    }
    // No value is left to return here, so this relies on stop_program not coming back.
    stop_program(ctx, vsx::format_text("FATAL ERROR -- segment %s not found in arch file\n", segment_name.c_str()));
}

}  // namespace

// Bits above 23 are ignored. For example 0x1C0000 shifted right by 19 is binary 00011, which
// selects class 5.
opcode_class classify_opcode(std::uint32_t opcode) {
    for (const class_row& row : class_table) {
        std::uint32_t top = (opcode & 0xFFFFFF) >> row.shift;
        if (top == row.bits) return row.what;
    }
    return opcode_class{0, symbol_kind::variable, memory_space::none, false, address_limit};
}

// The value is ORed in and nothing is cleared first, so the field bits of the opcode must be zero.
// In class 7, 0x1234 splits into 0x234 << 4 and 1 << 2, which turns 0x030000 into 0x032344.
std::uint32_t insert_field(std::uint32_t opcode, int class_number, std::int64_t value, std::int64_t field_position) {
    auto v = static_cast<std::uint64_t>(value);
    if (class_number == 7) return opcode | static_cast<std::uint32_t>(((v & 0xFFF) << 4) | (((v >> 12) & 3) << 2));
    // A field outside the word takes nothing.
    if (field_position < 0 || field_position > 23) return opcode;
    return static_cast<std::uint32_t>((opcode | (v << field_position)) & 0xFFFFFF);
}

void fix_code_word(link_context& ctx, image_pass& pass, std::string_view line) {
    std::size_t at = 2;
    auto opcode = static_cast<std::uint32_t>(read_hex(line, at)) & 0xFFFFFF;
    if (!starts_with_at(line, at, ".u")) {
        write_word(*pass.current, opcode, 6);
        return;
    }
    at += 2;
    const std::string_view name = read_name_view(line, at);
    // Position 4 holds when the record has no ",f". The suffixes are recognised only in the order
    // f, o, s, l, and an offset given with ",s" replaces one from ",o".
    std::int64_t field_position = 4;
    std::int64_t offset = 0;
    bool page_flag = false;
    bool length_flag = false;
    if (starts_with_at(line, at, ",f")) {
        at += 2;
        field_position = read_hex(line, at);
    }
    if (starts_with_at(line, at, ",o")) {
        at += 2;
        offset = read_hex(line, at);
    }
    if (starts_with_at(line, at, ",s")) {
        at += 2;
        offset = read_hex(line, at);
        if (ctx.arch().p_variant) page_flag = true;
    }
    if (starts_with_at(line, at, ",l")) length_flag = true;

    std::int64_t value = 0;
    opcode_class what{0, symbol_kind::variable, memory_space::none, false, address_limit};
    ctx.located_externally = false;
    if (page_flag && name.starts_with("____SEG")) {
        value = segment_start(ctx, pass, name);
        // A segment reference skips classification, so it keeps class 0 and the 0x3FFF limit set
        // above.
        offset = 0;
    } else {
        what = classify_opcode(opcode);
        if (what.number == 0) internal_error(ctx, "opcode with bad unresolved field");
        value = lookup_reference(ctx, pass.module, name, what.kind, what.memory, what.length_honoured && length_flag,
                                 pass.page);
    }
    if (page_flag) {
        // A page reference wants the page number, not an address, so the offset is dropped with
        // the remainder.
        value /= memory_page_size;
        offset = 0;
    }
    value &= 0x3FFF;
    // Offsets are 16-bit two's complement: 0xFFFE becomes -2, so address 0x100 yields 0xFE. The
    // address is masked before this, so a sum such as 0x3FFF + 0x10 can exceed 14 bits and passes
    // only where the limit is data_limit.
    if (offset > 0x7FFF) offset -= 0x10000;
    value += offset;
    if (value < 0 || value > what.limit) {
        // The word is still written, with zero merged into its field, so the words after it keep
        // their places.
        value = 0;
        if (!ctx.group_mode) {
            report(ctx, msg::offset_out_of_range,
                   {name, pass.module == none ? std::string_view() : std::string_view(ctx.tables.symbols[pass.module].name)});
            ctx.link_error = true;
        }
    }
    opcode = insert_field(opcode, what.number, value, field_position);

    std::string annotation;
    if (ctx.located_externally) {
        // The name is a view into the line without a terminator, so %s needs this copy. The offset
        // printed is the signed one.
        const std::string name_text(name);
        annotation = vsx::format_text("%s %lld %lld %d ", name_text.c_str(), static_cast<long long>(field_position),
                                      static_cast<long long>(offset), what.length_honoured && length_flag ? 1 : 0);
        if (ctx.external_symbols)
            vsx::print_to(ctx.external_symbols, " %s in module %s is located externally\n", name_text.c_str(),
                          pass.input_name.c_str());
    }
    write_word(*pass.current, opcode, 6, annotation);
}

}  // namespace klink
