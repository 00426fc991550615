#pragma once

// The code tables and word layouts of the VSX-56xx instruction set, as data.
// The encoder reads them; nothing here knows about source text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kcore {

// ---------------------------------------------------------------- registers

// Register keywords. A real register's value is its 6-bit code: the register
// group (RGP) in the upper two bits and the register number (REG) in the lower
// four. AF, MF, MR and NONE name no register code; they only stand in operand
// and destination positions.
enum class dsp_register : std::uint8_t {
    // group 0, the data registers
    ax0 = 0, ax1 = 1, mx0 = 2, mx1 = 3, ay0 = 4, ay1 = 5, my0 = 6, my1 = 7,
    si = 8, se = 9, ar = 10, mr0 = 11, mr1 = 12, mr2 = 13, sr0 = 14, sr1 = 15,
    // group 1
    i0 = 16, i1 = 17, i2 = 18, i3 = 19, m0 = 20, m1 = 21, m2 = 22, m3 = 23,
    l0 = 24, l1 = 25, l2 = 26, l3 = 27, pmovlay = 30, dmovlay = 31,
    // group 2
    i4 = 32, i5 = 33, i6 = 34, i7 = 35, m4 = 36, m5 = 37, m6 = 38, m7 = 39,
    l4 = 40, l5 = 41, l6 = 42, l7 = 43,
    // group 3
    astat = 48, mstat = 49, sstat = 50, imask = 51, icntl = 52, cntr = 53, sb = 54, px = 55,
    rx0 = 56, tx0 = 57, rx1 = 58, tx1 = 59, ifc = 60, owrcntr = 61, toppcstack = 63,
    // operand and destination keywords without a register code
    af = 64, mf = 65, mr = 66, none = 67,
    // a code of an operand table that names no register
    no_register = 255,
};

// True for the registers that have a 6-bit code. Register numbers 12 and
// 13 of group 1, 12 to 15 of group 2 and 14 of group 3 name no register.
constexpr bool is_coded_register(dsp_register r) {
    const unsigned code = static_cast<unsigned>(r);
    const unsigned number = code & 15u;
    switch (code >> 4) {
    case 0: return true;
    case 1: return number != 12 && number != 13;
    case 2: return number < 12;
    case 3: return number != 14;
    default: return false;
    }
}
// Group 0: AX0 to SR1.
constexpr bool is_data_register(dsp_register r) { return static_cast<unsigned>(r) < 16; }
// The system registers of groups 1 to 3 that may be written and stored
// freely: all but SSTAT (read only) and TOPPCSTACK (moves only).
constexpr bool is_system_register(dsp_register r) {
    return is_coded_register(r) && !is_data_register(r) && r != dsp_register::sstat && r != dsp_register::toppcstack;
}
// PMOVLAY, DMOVLAY
constexpr bool is_overlay_register(dsp_register r) {
    return r == dsp_register::pmovlay || r == dsp_register::dmovlay;
}

constexpr unsigned register_group(dsp_register r) { return static_cast<unsigned>(r) >> 4; }
constexpr unsigned register_number(dsp_register r) { return static_cast<unsigned>(r) & 15u; }

// Operand fields, indexed by their code.
inline constexpr std::array<dsp_register, 8> alu_x_operands = {
    dsp_register::ax0, dsp_register::ax1, dsp_register::ar,  dsp_register::mr0,
    dsp_register::mr1, dsp_register::mr2, dsp_register::sr0, dsp_register::sr1};
// Code 3 is the constant 0.
inline constexpr std::array<dsp_register, 4> alu_y_operands = {
    dsp_register::ay0, dsp_register::ay1, dsp_register::af, dsp_register::no_register};
inline constexpr std::array<dsp_register, 8> mac_x_operands = {
    dsp_register::mx0, dsp_register::mx1, dsp_register::ar,  dsp_register::mr0,
    dsp_register::mr1, dsp_register::mr2, dsp_register::sr0, dsp_register::sr1};
inline constexpr std::array<dsp_register, 4> mac_y_operands = {
    dsp_register::my0, dsp_register::my1, dsp_register::mf, dsp_register::no_register};
inline constexpr std::array<dsp_register, 8> shifter_x_operands = {
    dsp_register::si,  dsp_register::no_register, dsp_register::ar,  dsp_register::mr0,
    dsp_register::mr1, dsp_register::mr2,         dsp_register::sr0, dsp_register::sr1};
// The registers of the dual read: DD of the data-memory read, PD of the
// program-memory read.
inline constexpr std::array<dsp_register, 4> dual_read_dm_registers = {
    dsp_register::ax0, dsp_register::ax1, dsp_register::mx0, dsp_register::mx1};
inline constexpr std::array<dsp_register, 4> dual_read_pm_registers = {
    dsp_register::ay0, dsp_register::ay1, dsp_register::my0, dsp_register::my1};

// The code of r in an operand table; nothing when r is not in it.
constexpr std::optional<unsigned> operand_code(std::span<const dsp_register> table, dsp_register r) {
    if (r == dsp_register::no_register) return std::nullopt;
    for (std::size_t code = 0; code < table.size(); ++code)
        if (table[code] == r) return static_cast<unsigned>(code);
    return std::nullopt;
}

// ---------------------------------------------------------------- conditions

// Conditions as written, after IF or UNTIL.
enum class dsp_condition : std::uint8_t {
    eq, ne, gt, le, lt, ge, av, not_av, ac, not_ac, neg, pos, mv, not_mv, not_ce, true_, forever, ce,
};

inline constexpr std::uint8_t no_condition_code = 0xFF;

struct condition_entry {
    dsp_condition condition;
    std::uint8_t cond;  // COND after IF
    std::uint8_t term;  // TERM of DO ... UNTIL: the code with its lowest bit inverted
};

inline constexpr condition_entry condition_codes[] = {
    {dsp_condition::eq, 0, 1},        {dsp_condition::ne, 1, 0},
    {dsp_condition::gt, 2, 3},        {dsp_condition::le, 3, 2},
    {dsp_condition::lt, 4, 5},        {dsp_condition::ge, 5, 4},
    {dsp_condition::av, 6, 7},        {dsp_condition::not_av, 7, 6},
    {dsp_condition::ac, 8, 9},        {dsp_condition::not_ac, 9, 8},
    {dsp_condition::neg, 10, 11},     {dsp_condition::pos, 11, 10},
    {dsp_condition::mv, 12, 13},      {dsp_condition::not_mv, 13, 12},
    {dsp_condition::not_ce, 14, no_condition_code},
    {dsp_condition::true_, 15, 14},   {dsp_condition::forever, 14, 15},
    {dsp_condition::ce, no_condition_code, 14},
};

inline constexpr unsigned cond_true = 15;    // an instruction written without IF
inline constexpr unsigned term_forever = 15; // DO without UNTIL

// The table has one row per condition, in the order of the enumeration, so
// a condition's row is found by its value.
static_assert([] {
    for (std::size_t n = 0; n < std::size(condition_codes); ++n)
        if (static_cast<std::size_t>(condition_codes[n].condition) != n) return false;
    return true;
}());

constexpr const condition_entry* condition_of(dsp_condition c) {
    const auto n = static_cast<std::size_t>(c);
    return n < std::size(condition_codes) ? &condition_codes[n] : nullptr;
}

constexpr std::optional<unsigned> cond_code(dsp_condition c) {
    const condition_entry* entry = condition_of(c);
    if (entry == nullptr || entry->cond == no_condition_code) return std::nullopt;
    return entry->cond;
}

constexpr std::optional<unsigned> do_term_code(dsp_condition c) {
    const condition_entry* entry = condition_of(c);
    if (entry == nullptr || entry->term == no_condition_code) return std::nullopt;
    return entry->term;
}

// ---------------------------------------------------------------- function codes

// ALU function codes (AMF).
enum class alu_function : std::uint8_t {
    pass_y = 16, y_plus_1 = 17, x_plus_y_plus_c = 18, x_plus_y = 19, not_y = 20, minus_y = 21,
    x_minus_y_plus_c_minus_1 = 22, x_minus_y = 23, y_minus_1 = 24, y_minus_x = 25,
    y_minus_x_plus_c_minus_1 = 26, not_x = 27, x_and_y = 28, x_or_y = 29, x_xor_y = 30, abs_x = 31,
};

// The ALU statements as written. x and y are register operands unless the
// table below says otherwise; "C" is the carry.
enum class alu_form : std::uint8_t {
    x_plus_y, x_plus_y_plus_c, x_plus_c, x_plus_c_minus_1,
    x_minus_y, x_minus_y_plus_c_minus_1, y_minus_x, y_minus_x_plus_c_minus_1, minus_x_plus_c_minus_1,
    y_plus_1, y_minus_1, x_and_y, x_or_y, x_xor_y,
    pass_x, pass_y, pass_0, pass_1, pass_minus_1,
    minus_x, minus_y, not_x, not_y, not_0, abs_x,
};

enum class y_field : std::uint8_t {
    unused,   // YOP 0
    operand,  // the y register, or a constant in the constant forms
    zero,     // YOP 3, the constant 0
};

struct alu_form_entry {
    alu_form form;
    alu_function function;
    bool uses_x;
    y_field y;
};

inline constexpr alu_form_entry alu_forms[] = {
    {alu_form::x_plus_y, alu_function::x_plus_y, true, y_field::operand},
    {alu_form::x_plus_y_plus_c, alu_function::x_plus_y_plus_c, true, y_field::operand},
    {alu_form::x_plus_c, alu_function::x_plus_y_plus_c, true, y_field::zero},
    {alu_form::x_plus_c_minus_1, alu_function::x_minus_y_plus_c_minus_1, true, y_field::zero},
    {alu_form::x_minus_y, alu_function::x_minus_y, true, y_field::operand},
    {alu_form::x_minus_y_plus_c_minus_1, alu_function::x_minus_y_plus_c_minus_1, true, y_field::operand},
    {alu_form::y_minus_x, alu_function::y_minus_x, true, y_field::operand},
    {alu_form::y_minus_x_plus_c_minus_1, alu_function::y_minus_x_plus_c_minus_1, true, y_field::operand},
    {alu_form::minus_x_plus_c_minus_1, alu_function::y_minus_x_plus_c_minus_1, true, y_field::zero},
    {alu_form::y_plus_1, alu_function::y_plus_1, false, y_field::operand},
    {alu_form::y_minus_1, alu_function::y_minus_1, false, y_field::operand},
    {alu_form::x_and_y, alu_function::x_and_y, true, y_field::operand},
    {alu_form::x_or_y, alu_function::x_or_y, true, y_field::operand},
    {alu_form::x_xor_y, alu_function::x_xor_y, true, y_field::operand},
    {alu_form::pass_x, alu_function::x_plus_y, true, y_field::zero},
    {alu_form::pass_y, alu_function::pass_y, false, y_field::operand},
    {alu_form::pass_0, alu_function::pass_y, false, y_field::zero},
    {alu_form::pass_1, alu_function::y_plus_1, false, y_field::zero},
    {alu_form::pass_minus_1, alu_function::y_minus_1, false, y_field::zero},
    {alu_form::minus_x, alu_function::y_minus_x, true, y_field::zero},
    {alu_form::minus_y, alu_function::minus_y, false, y_field::operand},
    {alu_form::not_x, alu_function::not_x, true, y_field::unused},
    {alu_form::not_y, alu_function::not_y, false, y_field::operand},
    {alu_form::not_0, alu_function::not_y, false, y_field::zero},
    {alu_form::abs_x, alu_function::abs_x, true, y_field::unused},
};

// One row per form, in the order of the enumeration.
static_assert([] {
    for (std::size_t n = 0; n < std::size(alu_forms); ++n)
        if (static_cast<std::size_t>(alu_forms[n].form) != n) return false;
    return true;
}());

constexpr const alu_form_entry& alu_form_of(alu_form form) {
    const auto n = static_cast<std::size_t>(form);
    return n < std::size(alu_forms) ? alu_forms[n] : alu_forms[0];  // every form is in the table
}

// Bit operations: the ALU function and whether the mask is the complement.
enum class bit_operation_kind : std::uint8_t { tstbit, setbit, clrbit, tglbit };

struct bit_operation_entry {
    bit_operation_kind kind;
    alu_function function;
    bool complement;
};

inline constexpr bit_operation_entry bit_operations[] = {
    {bit_operation_kind::tstbit, alu_function::x_and_y, false},
    {bit_operation_kind::setbit, alu_function::x_or_y, false},
    {bit_operation_kind::clrbit, alu_function::x_and_y, true},
    {bit_operation_kind::tglbit, alu_function::x_xor_y, false},
};

const bit_operation_entry& bit_operation_of(bit_operation_kind kind);

// MAC function codes by operation and data format.
enum class mac_operation_kind : std::uint8_t { x_times_y, mr_plus_x_times_y, mr_minus_x_times_y };
enum class data_format : std::uint8_t { ss = 0, su = 1, us = 2, uu = 3, rnd = 4 };

inline constexpr std::uint8_t mac_function_codes[3][5] = {
    //  SS  SU  US  UU  RND
    {4, 5, 6, 7, 1},      // X*Y
    {8, 9, 10, 11, 2},    // MR+X*Y
    {12, 13, 14, 15, 3},  // MR-X*Y
};

inline constexpr unsigned mac_clear_function = 4;       // MR = 0
inline constexpr unsigned mac_hold_function = 8;        // MR = MR
inline constexpr unsigned mac_round_function = 2;       // MR = MR (RND)

unsigned mac_function_code(mac_operation_kind kind, data_format format);

// Shifter function codes (SF).
enum class shift_kind : std::uint8_t { lshift, ashift, norm, exp, expadj };
enum class shift_half : std::uint8_t { none, hi, lo, hix };

struct shift_entry {
    shift_kind kind;
    std::uint8_t code;
    bool takes_lo;     // "(LO)" adds 2
    bool takes_sr_or;  // "SR OR" adds 1
    bool takes_hix;    // "(HIX)" adds 1
};

inline constexpr shift_entry shift_codes[] = {
    {shift_kind::lshift, 0, true, true, false},
    {shift_kind::ashift, 4, true, true, false},
    {shift_kind::norm, 8, true, true, false},
    {shift_kind::exp, 12, true, false, true},
    {shift_kind::expadj, 15, false, false, false},
};

const shift_entry& shift_entry_of(shift_kind kind);

// ---------------------------------------------------------------- constant codes

// A 5-bit constant code k stands for 2^(k mod 16) below 16 and for its
// complement from 16 on; it is stored as YY, CC and BO.
struct constant_fields {
    unsigned yy;
    unsigned cc;
    unsigned bo;
};

constexpr constant_fields constant_fields_of(unsigned k) {
    return {(k / 4) % 4, k % 4, k < 16 ? 1u : 3u};
}

// ---------------------------------------------------------------- word layouts

// The fields of the instruction words.
enum class word_field : std::uint8_t {
    z, amf, yop, xop, cond, yy, cc, bo, square, sf, exponent, data, address, rgp, reg,
    dst_rgp, src_rgp, dst_reg, src_reg, dreg, dst, src, d, g, i, m, pd, dd, pm_i, pm_m, dm_i, dm_m,
    s, t, term, address_low, address_high, fic, fl0, fl1, fl2, flag_out, divisor,
    pp, lp, cp, spp, ti, mm, as, ol, br, sec, gm, em,
};

struct field_name {
    std::string_view name;
    word_field id;
};

inline constexpr field_name field_names[] = {
    {"Z", word_field::z},
    {"AMF", word_field::amf},
    {"YOP", word_field::yop},
    {"XOP", word_field::xop},
    {"COND", word_field::cond},
    {"YY", word_field::yy},
    {"CC", word_field::cc},
    {"BO", word_field::bo},
    {"SQ", word_field::square},
    {"SF", word_field::sf},
    {"EXPONENT", word_field::exponent},
    {"DATA", word_field::data},
    {"ADDRESS", word_field::address},
    {"RGP", word_field::rgp},
    {"REG", word_field::reg},
    {"DST_RGP", word_field::dst_rgp},
    {"SRC_RGP", word_field::src_rgp},
    {"DST_REG", word_field::dst_reg},
    {"SRC_REG", word_field::src_reg},
    {"DREG", word_field::dreg},
    {"DST", word_field::dst},
    {"SRC", word_field::src},
    {"D", word_field::d},
    {"G", word_field::g},
    {"I", word_field::i},
    {"M", word_field::m},
    {"PD", word_field::pd},
    {"DD", word_field::dd},
    {"PM_I", word_field::pm_i},
    {"PM_M", word_field::pm_m},
    {"DM_I", word_field::dm_i},
    {"DM_M", word_field::dm_m},
    {"S", word_field::s},
    {"T", word_field::t},
    {"TERM", word_field::term},
    {"ADDR_LO", word_field::address_low},
    {"ADDR_HI", word_field::address_high},
    {"FIC", word_field::fic},
    {"FL0", word_field::fl0},
    {"FL1", word_field::fl1},
    {"FL2", word_field::fl2},
    {"FO", word_field::flag_out},
    {"DIV", word_field::divisor},
    {"PP", word_field::pp},
    {"LP", word_field::lp},
    {"CP", word_field::cp},
    {"SPP", word_field::spp},
    {"TI", word_field::ti},
    {"MM", word_field::mm},
    {"AS", word_field::as},
    {"OL", word_field::ol},
    {"BR", word_field::br},
    {"SEC", word_field::sec},
    {"GM", word_field::gm},
    {"EM", word_field::em},
};

struct field_position {
    word_field id;
    std::uint8_t low;    // lowest bit
    std::uint8_t width;  // in bits

    constexpr std::uint32_t mask() const { return (1u << width) - 1u; }
    constexpr std::uint32_t place(std::uint32_t value) const { return (value & mask()) << low; }
    constexpr std::uint32_t take(std::uint32_t word) const { return (word >> low) & mask(); }
};

// A word layout: the fixed bits and the named fields, from bit 23 down.
struct word_layout {
    std::uint32_t fixed = 0;
    std::array<field_position, 12> fields{};
    std::size_t field_count = 0;

    // Asked only in constant expressions: asking for a field the layout lacks does not compile.
    constexpr field_position position(word_field id) const {
        for (std::size_t n = 0; n < field_count; ++n)
            if (fields[n].id == id) return fields[n];
        throw "field not in this layout";
    }
};

namespace layout_text {

consteval word_field field_named(std::string_view name) {
    for (const field_name& entry : field_names)
        if (entry.name == name) return entry.id;
    throw "unknown field name";
}

}  // namespace layout_text

// Reads a layout written as the word reads from bit 23 down: runs of 0 and 1
// are fixed bits, NAME or NAME:width a field. The widths must add up to 24.
consteval word_layout parse_layout(std::string_view text) {
    word_layout result{};
    int next = 23;  // the highest bit not yet laid out
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view token = text.substr(at, end - at);
        at = end;
        if (token[0] == '0' || token[0] == '1') {
            for (char bit : token) {
                if ((bit != '0' && bit != '1') || next < 0) throw "bad fixed bits";
                if (bit == '1') result.fixed |= 1u << next;
                --next;
            }
            continue;
        }
        std::string_view name = token;
        int width = 1;
        if (const std::size_t colon = token.find(':'); colon != std::string_view::npos) {
            name = token.substr(0, colon);
            width = 0;
            for (char digit : token.substr(colon + 1)) {
                if (digit < '0' || digit > '9') throw "bad field width";
                width = width * 10 + (digit - '0');
            }
        }
        const word_field id = layout_text::field_named(name);
        if (width < 1 || width > next + 1) throw "field does not fit";
        if (result.field_count == result.fields.size()) throw "too many fields";
        for (std::size_t n = 0; n < result.field_count; ++n)
            if (result.fields[n].id == id) throw "field laid out twice";
        result.fields[result.field_count++] = {id, static_cast<std::uint8_t>(next + 1 - width),
                                               static_cast<std::uint8_t>(width)};
        next -= width;
    }
    if (next != -1) throw "layout is not 24 bits";
    return result;
}

namespace layouts {

// Computations
inline constexpr word_layout alu_mac = parse_layout("00100 Z AMF:5 YOP:2 XOP:3 0000 COND:4");
inline constexpr word_layout alu_constant = parse_layout("00100 Z AMF:5 YY:2 XOP:3 CC:2 BO:2 COND:4");
inline constexpr word_layout mac_square = parse_layout("00100 Z AMF:5 YOP:2 XOP:3 000 SQ COND:4");
inline constexpr word_layout shift_conditional = parse_layout("00001110 0 SF:4 XOP:3 0000 COND:4");
inline constexpr word_layout shift_immediate = parse_layout("00001111 0 SF:4 XOP:3 EXPONENT:8");
inline constexpr word_layout divq = parse_layout("000001110001 0 XOP:3 00000000");
inline constexpr word_layout divs = parse_layout("00000110000 YOP:2 XOP:3 00000000");
inline constexpr word_layout saturate_mr = parse_layout("000001010000000000000000");

// Transfers
inline constexpr word_layout register_move = parse_layout("00001101 0000 DST_RGP:2 SRC_RGP:2 DST_REG:4 SRC_REG:4");
inline constexpr word_layout load_data16 = parse_layout("0100 DATA:16 REG:4");
inline constexpr word_layout load_data14 = parse_layout("0011 RGP:2 DATA:14 REG:4");
inline constexpr word_layout direct_memory = parse_layout("100 D RGP:2 ADDRESS:14 REG:4");
inline constexpr word_layout io_access = parse_layout("00000001 D ADDRESS:11 REG:4");
inline constexpr word_layout store_data = parse_layout("101 G DATA:16 I:2 M:2");
inline constexpr word_layout modify = parse_layout("00001001 00000000000 G I:2 M:2");

// Multifunction words, by instruction class
inline constexpr word_layout compute_dm = parse_layout("011 G D Z AMF:5 YOP:2 XOP:3 DREG:4 I:2 M:2");     // 1
inline constexpr word_layout compute_pm = parse_layout("0101 D Z AMF:5 YOP:2 XOP:3 DREG:4 I:2 M:2");      // 2
inline constexpr word_layout compute_move = parse_layout("00101 Z AMF:5 YOP:2 XOP:3 DST:4 SRC:4");        // 3
inline constexpr word_layout shift_dm = parse_layout("0001001 G D SF:4 XOP:3 DREG:4 I:2 M:2");            // 4
inline constexpr word_layout shift_pm = parse_layout("00010001 D SF:4 XOP:3 DREG:4 I:2 M:2");             // 5
inline constexpr word_layout shift_move = parse_layout("00010000 0 SF:4 XOP:3 DST:4 SRC:4");              // 6
inline constexpr word_layout dual_read = parse_layout("11 PD:2 DD:2 AMF:5 YOP:2 XOP:3 PM_I:2 PM_M:2 DM_I:2 DM_M:2");

// Program flow and control
inline constexpr word_layout jump_call = parse_layout("00011 S ADDRESS:14 COND:4");
inline constexpr word_layout jump_indirect = parse_layout("00001011 00000000 I:2 0 S COND:4");
inline constexpr word_layout return_from = parse_layout("00001010 00000000000 T COND:4");
inline constexpr word_layout trap = parse_layout("00001000 000000000000 COND:4");
inline constexpr word_layout do_loop = parse_layout("000101 ADDRESS:14 TERM:4");
inline constexpr word_layout flag_in = parse_layout("00000011 ADDR_LO:12 ADDR_HI:2 FIC S");
inline constexpr word_layout flag_out = parse_layout("00000010 0000 FL2:2 FL1:2 FL0:2 FO:2 COND:4");
inline constexpr word_layout idle = parse_layout("00000010100000000000 DIV:4");
inline constexpr word_layout stack = parse_layout("00000100 00000000000 PP LP CP SPP:2");
inline constexpr word_layout mode = parse_layout("00001100 TI:2 MM:2 AS:2 OL:2 BR:2 SEC:2 GM:2 EM:2");

}  // namespace layouts

// Every layout with its name, so that a reader of words (the disassembler)
// can walk the same list the encoder builds from.
struct named_layout {
    std::string_view name;
    const word_layout* layout;
};

inline constexpr named_layout all_layouts[] = {
    {"alu_mac", &layouts::alu_mac},
    {"alu_constant", &layouts::alu_constant},
    {"mac_square", &layouts::mac_square},
    {"shift_conditional", &layouts::shift_conditional},
    {"shift_immediate", &layouts::shift_immediate},
    {"divq", &layouts::divq},
    {"divs", &layouts::divs},
    {"saturate_mr", &layouts::saturate_mr},
    {"register_move", &layouts::register_move},
    {"load_data16", &layouts::load_data16},
    {"load_data14", &layouts::load_data14},
    {"direct_memory", &layouts::direct_memory},
    {"io_access", &layouts::io_access},
    {"store_data", &layouts::store_data},
    {"modify", &layouts::modify},
    {"compute_dm", &layouts::compute_dm},
    {"compute_pm", &layouts::compute_pm},
    {"compute_move", &layouts::compute_move},
    {"shift_dm", &layouts::shift_dm},
    {"shift_pm", &layouts::shift_pm},
    {"shift_move", &layouts::shift_move},
    {"dual_read", &layouts::dual_read},
    {"jump_call", &layouts::jump_call},
    {"jump_indirect", &layouts::jump_indirect},
    {"return_from", &layouts::return_from},
    {"trap", &layouts::trap},
    {"do_loop", &layouts::do_loop},
    {"flag_in", &layouts::flag_in},
    {"flag_out", &layouts::flag_out},
    {"idle", &layouts::idle},
    {"stack", &layouts::stack},
    {"mode", &layouts::mode},
};

// The bits of a word that no field of the layout covers: a word has the
// layout when these bits equal its fixed bits.
constexpr std::uint32_t fixed_mask(const word_layout& layout) {
    std::uint32_t mask = 0xFFFFFFu;
    for (std::size_t n = 0; n < layout.field_count; ++n)
        mask &= ~(layout.fields[n].mask() << layout.fields[n].low);
    return mask;
}

// ---------------------------------------------------------------- control fields

enum class output_flag : std::uint8_t { flag_out, fl0, fl1, fl2 };
enum class flag_operation : std::uint8_t { toggle = 1, reset = 2, set = 3 };
enum class stack_operation : std::uint8_t { pop_pc, pop_loop, pop_cntr, pop_sts, push_sts };
enum class processor_mode : std::uint8_t { sec_reg, bit_rev, av_latch, ar_sat, m_mode, timer, g_mode, e_mode };

inline constexpr unsigned mode_enable = 3;   // ENA
inline constexpr unsigned mode_disable = 2;  // DIS
inline constexpr unsigned push_status = 2;   // SPP of PUSH STS
inline constexpr unsigned pop_status = 3;    // SPP of POP STS

inline constexpr std::array<unsigned, 4> idle_divisors = {16, 32, 64, 128};  // IDLE (n): n / 16

inline constexpr std::uint32_t enable_interrupts_word = 0x040060;
inline constexpr std::uint32_t disable_interrupts_word = 0x040040;
inline constexpr std::uint32_t nop_word = 0x000000;

struct flag_entry {
    output_flag flag;
    field_position at;
};

inline constexpr flag_entry flag_fields[] = {
    {output_flag::flag_out, layouts::flag_out.position(word_field::flag_out)},
    {output_flag::fl0, layouts::flag_out.position(word_field::fl0)},
    {output_flag::fl1, layouts::flag_out.position(word_field::fl1)},
    {output_flag::fl2, layouts::flag_out.position(word_field::fl2)},
};

// Each stack operation writes one value into one field.
struct stack_entry {
    stack_operation operation;
    field_position at;
    unsigned value;
};

inline constexpr stack_entry stack_fields[] = {
    {stack_operation::pop_pc, layouts::stack.position(word_field::pp), 1},
    {stack_operation::pop_loop, layouts::stack.position(word_field::lp), 1},
    {stack_operation::pop_cntr, layouts::stack.position(word_field::cp), 1},
    {stack_operation::pop_sts, layouts::stack.position(word_field::spp), pop_status},
    {stack_operation::push_sts, layouts::stack.position(word_field::spp), push_status},
};

struct mode_entry {
    processor_mode mode;
    field_position at;
};

inline constexpr mode_entry mode_fields[] = {
    {processor_mode::sec_reg, layouts::mode.position(word_field::sec)},
    {processor_mode::bit_rev, layouts::mode.position(word_field::br)},
    {processor_mode::av_latch, layouts::mode.position(word_field::ol)},
    {processor_mode::ar_sat, layouts::mode.position(word_field::as)},
    {processor_mode::m_mode, layouts::mode.position(word_field::mm)},
    {processor_mode::timer, layouts::mode.position(word_field::ti)},
    {processor_mode::g_mode, layouts::mode.position(word_field::gm)},
    {processor_mode::e_mode, layouts::mode.position(word_field::em)},
};

field_position flag_field(output_flag flag);
const stack_entry& stack_field(stack_operation operation);
field_position mode_field(processor_mode mode);

// The NONE destination, applied when the word is emitted: bit 19 set and the
// low byte replaced (the condition field is lost).
inline constexpr std::uint32_t none_form_bit = 1u << 19;
inline constexpr std::uint32_t none_form_low_byte = 0b10101010;

// Builds a word of layout L; a field L does not have does not compile.
template <const word_layout& L>
class word_of {
public:
    template <word_field F>
    constexpr word_of& set(std::uint32_t value) {
        constexpr field_position at = L.position(F);
        word_ = (word_ & ~(at.mask() << at.low)) | at.place(value);
        return *this;
    }
    // For a field chosen at run time from one of the tables of positions.
    constexpr word_of& set(field_position at, std::uint32_t value) {
        word_ = (word_ & ~(at.mask() << at.low)) | at.place(value);
        return *this;
    }
    constexpr std::uint32_t word() const { return word_; }

private:
    std::uint32_t word_ = L.fixed;
};

// The value of field F of a word of layout L.
template <const word_layout& L, word_field F>
constexpr std::uint32_t field_value(std::uint32_t word) {
    constexpr field_position at = L.position(F);
    return at.take(word);
}

// The value of field F of layout L as the pending address field, which the
// emission step places at bit 4.
template <const word_layout& L, word_field F>
constexpr std::uint32_t pending_field(std::uint32_t value) {
    constexpr field_position at = L.position(F);
    static_assert(at.low == 4, "address and data fields start at bit 4");
    return value & at.mask();
}

}  // namespace kcore
