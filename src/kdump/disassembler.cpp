// The disassembler reads each word through the encoder's layout tables: a
// word has a layout when its fixed bits match, and then every field must
// hold a value the encoder can write there. The spellings are the source's;
// the codes, positions and rules all come from kcore's tables.

#include "kdump/disassembler.hpp"

#include <array>
#include <initializer_list>

#include "kcore/encoder.hpp"
#include "kcore/instruction_tables.hpp"
#include "kdump/document.hpp"

namespace kdump {
namespace {

namespace k = kcore;
using k::word_field;
using k::word_layout;
namespace lay = k::layouts;

using text = std::optional<std::string>;

// ---------------------------------------------------------------- spellings

struct register_spelling {
    // Enumerator values double as the register codes in instruction words, which is why
    // register_name can compare them with a plain number.
    k::dsp_register reg;
    std::string_view name;
};

constexpr register_spelling register_spellings[] = {
    {k::dsp_register::ax0, "AX0"},     {k::dsp_register::ax1, "AX1"},       {k::dsp_register::mx0, "MX0"},
    {k::dsp_register::mx1, "MX1"},     {k::dsp_register::ay0, "AY0"},       {k::dsp_register::ay1, "AY1"},
    {k::dsp_register::my0, "MY0"},     {k::dsp_register::my1, "MY1"},       {k::dsp_register::si, "SI"},
    {k::dsp_register::se, "SE"},       {k::dsp_register::ar, "AR"},         {k::dsp_register::mr0, "MR0"},
    {k::dsp_register::mr1, "MR1"},     {k::dsp_register::mr2, "MR2"},       {k::dsp_register::sr0, "SR0"},
    {k::dsp_register::sr1, "SR1"},     {k::dsp_register::i0, "I0"},         {k::dsp_register::i1, "I1"},
    {k::dsp_register::i2, "I2"},       {k::dsp_register::i3, "I3"},         {k::dsp_register::m0, "M0"},
    {k::dsp_register::m1, "M1"},       {k::dsp_register::m2, "M2"},         {k::dsp_register::m3, "M3"},
    {k::dsp_register::l0, "L0"},       {k::dsp_register::l1, "L1"},         {k::dsp_register::l2, "L2"},
    {k::dsp_register::l3, "L3"},       {k::dsp_register::pmovlay, "PMOVLAY"}, {k::dsp_register::dmovlay, "DMOVLAY"},
    {k::dsp_register::i4, "I4"},       {k::dsp_register::i5, "I5"},         {k::dsp_register::i6, "I6"},
    {k::dsp_register::i7, "I7"},       {k::dsp_register::m4, "M4"},         {k::dsp_register::m5, "M5"},
    {k::dsp_register::m6, "M6"},       {k::dsp_register::m7, "M7"},         {k::dsp_register::l4, "L4"},
    {k::dsp_register::l5, "L5"},       {k::dsp_register::l6, "L6"},         {k::dsp_register::l7, "L7"},
    {k::dsp_register::astat, "ASTAT"}, {k::dsp_register::mstat, "MSTAT"},   {k::dsp_register::sstat, "SSTAT"},
    {k::dsp_register::imask, "IMASK"}, {k::dsp_register::icntl, "ICNTL"},   {k::dsp_register::cntr, "CNTR"},
    {k::dsp_register::sb, "SB"},       {k::dsp_register::px, "PX"},         {k::dsp_register::rx0, "RX0"},
    {k::dsp_register::tx0, "TX0"},     {k::dsp_register::rx1, "RX1"},       {k::dsp_register::tx1, "TX1"},
    {k::dsp_register::ifc, "IFC"},     {k::dsp_register::owrcntr, "OWRCNTR"}, {k::dsp_register::toppcstack, "TOPPCSTACK"},
    {k::dsp_register::af, "AF"},       {k::dsp_register::mf, "MF"},         {k::dsp_register::mr, "MR"},
};

// Spells a register taken from one of the operand tables, whatever its enumerator value;
// register_name, in contrast, starts from a code in the word and stops at 63. A register without a
// spelling gives an empty string.
std::string reg(k::dsp_register r) {
    for (const register_spelling& s : register_spellings)
        if (s.reg == r) return std::string(s.name);
    return {};
}

// Pairs a condition with its source spelling. The numeric codes are kept apart in
// k::condition_codes, where one entry can hold a code for IF and another for UNTIL.
struct condition_spelling {
    k::dsp_condition condition;
    std::string_view name;
};

constexpr condition_spelling condition_spellings[] = {
    {k::dsp_condition::eq, "EQ"},         {k::dsp_condition::ne, "NE"},       {k::dsp_condition::gt, "GT"},
    {k::dsp_condition::le, "LE"},         {k::dsp_condition::lt, "LT"},       {k::dsp_condition::ge, "GE"},
    {k::dsp_condition::av, "AV"},         {k::dsp_condition::not_av, "NOT AV"}, {k::dsp_condition::ac, "AC"},
    {k::dsp_condition::not_ac, "NOT AC"}, {k::dsp_condition::neg, "NEG"},     {k::dsp_condition::pos, "POS"},
    {k::dsp_condition::mv, "MV"},         {k::dsp_condition::not_mv, "NOT MV"}, {k::dsp_condition::not_ce, "NOT CE"},
    {k::dsp_condition::true_, "TRUE"},    {k::dsp_condition::forever, "FOREVER"}, {k::dsp_condition::ce, "CE"},
};

std::string condition_name(k::dsp_condition c) {
    for (const condition_spelling& s : condition_spellings)
        if (s.condition == c) return std::string(s.name);
    return {};
}

// "IF cond " for a COND field; nothing for TRUE, which is written without IF.
std::string if_prefix(unsigned cond) {
    if (cond == k::cond_true) return {};
    for (const k::condition_entry& e : k::condition_codes)
        if (e.cond == cond) return "IF " + condition_name(e.condition) + " ";
    return {};
}

// The UNTIL term of a DO; nothing for the loop without UNTIL. CE, which only
// UNTIL takes, is preferred to TRUE for the same code.
text until_term(unsigned term) {
    // The empty string is a valid result, a loop without UNTIL, while nullopt means that no
    // condition has this code and makes decode_do_loop refuse the word.
    if (term == k::term_forever) return std::string{};
    // The first pass looks only at entries without an IF code, the second only at the others, so
    // an UNTIL-only spelling wins when both share a term.
    for (bool until_only : {true, false})
        for (const k::condition_entry& e : k::condition_codes)
            if (e.term == term && (e.cond == k::no_condition_code) == until_only)
                return " UNTIL " + condition_name(e.condition);
    return std::nullopt;
}

std::string hex_constant(std::uint32_t value, int digits) { return "h#" + hex(value, digits); }

// Indexed by k::data_format, so the order has to follow that enumeration.
constexpr std::string_view format_names[] = {"(SS)", "(SU)", "(US)", "(UU)", "(RND)"};

// ---------------------------------------------------------------- fields

template <const word_layout& L, word_field F>
unsigned field(std::uint32_t word) {
    return k::field_value<L, F>(word);
}

// Compares the fixed bits only. A match does not yet make the word valid, because the decoder of
// the layout can still refuse the field values.
bool has_layout(const word_layout& layout, std::uint32_t word) {
    return (word & k::fixed_mask(layout)) == layout.fixed;
}

// What a decoder gets to work with: the 24-bit word and the caller's namer. The namer is held by
// reference, so a reader must not outlive the disassemble call that builds it.
struct reader {
    std::uint32_t word;
    const operand_namer& namer;

    std::string operand(operand_kind kind, std::uint32_t value, int digits) const {
        // The namer may be empty, and it may decline a value by returning nothing; both cases fall
        // back to the hexadecimal constant. The kind tells it whether the value is an immediate, a
        // data address or a code address.
        if (namer)
            if (text named = namer(kind, value)) return *named;
        return hex_constant(value, digits);
    }
};

// ---------------------------------------------------------------- computations

// The binary ALU forms whose y may be a constant (0 gives the register form
// with the constant-0 code).
bool takes_constant(k::alu_form form) {
    using f = k::alu_form;
    // Used in two places: alu_expression asks whether y may be written as 0, and
    // alu_constant_expression asks whether the form can carry a constant at all.
    for (f candidate : {f::x_plus_y, f::x_plus_y_plus_c, f::x_minus_y, f::x_minus_y_plus_c_minus_1, f::x_and_y,
                        f::x_or_y, f::x_xor_y, f::y_minus_x, f::y_minus_x_plus_c_minus_1})
        if (candidate == form) return true;
    return false;
}

// Only puts the operands in place. The caller passes an empty string for an operand the form does
// not use, so a form that prints x must be marked uses_x in the table. For x "AX0" and y "AY1",
// x_minus_y_plus_c_minus_1 gives "AX0 - AY1 + C - 1".
std::string alu_form_text(k::alu_form form, const std::string& x, const std::string& y) {
    using f = k::alu_form;
    switch (form) {
    case f::x_plus_y: return x + " + " + y;
    case f::x_plus_y_plus_c: return x + " + " + y + " + C";
    case f::x_plus_c: return x + " + C";
    case f::x_plus_c_minus_1: return x + " + C - 1";
    case f::x_minus_y: return x + " - " + y;
    case f::x_minus_y_plus_c_minus_1: return x + " - " + y + " + C - 1";
    case f::y_minus_x: return y + " - " + x;
    case f::y_minus_x_plus_c_minus_1: return y + " - " + x + " + C - 1";
    case f::minus_x_plus_c_minus_1: return "-" + x + " + C - 1";
    case f::y_plus_1: return y + " + 1";
    case f::y_minus_1: return y + " - 1";
    case f::x_and_y: return x + " AND " + y;
    case f::x_or_y: return x + " OR " + y;
    case f::x_xor_y: return x + " XOR " + y;
    case f::pass_x: return "PASS " + x;
    case f::pass_y: return "PASS " + y;
    case f::pass_0: return "PASS 0";
    case f::pass_1: return "PASS 1";
    case f::pass_minus_1: return "PASS -1";
    case f::minus_x: return "-" + x;
    case f::minus_y: return "-" + y;
    case f::not_x: return "NOT " + x;
    case f::not_y: return "NOT " + y;
    case f::not_0: return "NOT 0";
    case f::abs_x: return "ABS " + x;
    }
    // Reached only by a value outside the enumerators listed above.
    return {};
}

// The right-hand side of an ALU operation with register operands, read
// through the table of forms. With the constant-0 Y code, a form of its own
// is preferred to writing 0 for y.
text alu_expression(unsigned amf, unsigned yop, unsigned xop) {
    // The first pass accepts only forms whose Y field is the constant-0 code, the second only the
    // rest. Each entry is therefore considered in one pass, and a dedicated form beats an "x + 0"
    // spelling whatever the table order.
    for (bool zero_forms : {true, false}) {
        for (const k::alu_form_entry& e : k::alu_forms) {
            // A form without X is accepted only with an X field of 0; other values there are not a
            // spelling of the same operation.
            if (static_cast<unsigned>(e.function) != amf || (!e.uses_x && xop != 0)) continue;
            std::string y;
            if (e.y == k::y_field::zero) {
                // Y code 3 stands for the constant 0 here, not for a register.
                if (yop != 3 || !zero_forms) continue;
            } else if (e.y == k::y_field::unused) {
                // A form that has no Y operand requires the field to be 0, so stray bits make the
                // word unreadable instead of vanishing from the text.
                if (yop != 0 || zero_forms) continue;
            } else if (yop == 3) {
                // With code 3 and an ordinary Y operand, y is written as "0", but only for the
                // binary forms that accept a constant.
                if (zero_forms || !takes_constant(e.form)) continue;
                y = "0";
            } else {
                if (zero_forms) continue;
                y = reg(k::alu_y_operands[yop]);
            }
            return alu_form_text(e.form, e.uses_x ? reg(k::alu_x_operands[xop]) : "", y);
        }
    }
    return std::nullopt;
}

// A multiplier function taken apart: kind says whether the product replaces MR, is added to it or
// is subtracted from it, and format says how the operands are read.
struct mac_code {
    k::mac_operation_kind kind;
    k::data_format format;
};

// Searches the table backwards from code to position. The row number becomes the operation kind
// and the column number the data format, so both enumerations must keep the order of the table.
// Row 1, column 0 leads mac_product to "MR + x * y (SS)".
std::optional<mac_code> mac_code_of(unsigned amf) {
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 5; ++column)
            if (k::mac_function_codes[row][column] == amf)
                return mac_code{static_cast<k::mac_operation_kind>(row), static_cast<k::data_format>(column)};
    return std::nullopt;
}

std::string mac_product(const mac_code& code, const std::string& x, const std::string& y) {
    // Indexed by k::mac_operation_kind, in the same order as the rows of k::mac_function_codes.
    static constexpr std::string_view prefixes[] = {"", "MR + ", "MR - "};
    return std::string(prefixes[static_cast<unsigned>(code.kind)]) + x + " * " + y + " " +
           std::string(format_names[static_cast<unsigned>(code.format)]);
}

// Y code 3 means that there is no product: the function must then be clear, hold or round, and X
// must be 0. Any other Y code selects a register for an ordinary product. Only the right-hand side
// is returned; computation adds the destination.
text mac_expression(unsigned amf, unsigned yop, unsigned xop) {
    if (yop == 3) {
        if (xop != 0) return std::nullopt;
        if (amf == k::mac_clear_function) return std::string("0");
        if (amf == k::mac_hold_function) return std::string("MR");
        if (amf == k::mac_round_function) return std::string("MR (RND)");
        return std::nullopt;
    }
    const std::optional<mac_code> code = mac_code_of(amf);
    if (!code) return std::nullopt;
    return mac_product(*code, reg(k::mac_x_operands[xop]), reg(k::mac_y_operands[yop]));
}

// pass_y is the lowest ALU code, so one comparison separates the two units.
bool is_alu_function(unsigned amf) { return amf >= static_cast<unsigned>(k::alu_function::pass_y); }

// "AR = ...", "AF = ...", "MR = ..." or "MF = ...": an ALU code from 16 up,
// a MAC code below; Z names the F register.
text computation(unsigned z, unsigned amf, unsigned yop, unsigned xop) {
    // Function 0 means no computation. It is refused here, so layouts that allow a transfer alone
    // test for it first, in with_transfer.
    if (amf == 0) return std::nullopt;
    const bool alu = is_alu_function(amf);
    text rhs = alu ? alu_expression(amf, yop, xop) : mac_expression(amf, yop, xop);
    if (!rhs) return std::nullopt;
    const char* destination = alu ? (z ? "AF" : "AR") : (z ? "MF" : "MR");
    return std::string(destination) + " = " + *rhs;
}

// A shift code taken apart into the operation, the optional "SR OR" and the half that the shift
// refers to.
struct shift_spelling {
    k::shift_kind kind;
    bool sr_or;
    k::shift_half half;
};

// The shift whose code is sf, by trying every variant the table allows.
std::optional<shift_spelling> shift_of(unsigned sf) {
    using h = k::shift_half;
    for (const k::shift_entry& e : k::shift_codes) {
        for (bool sr_or : {false, true}) {
            if (sr_or && !e.takes_sr_or) continue;
            for (h half : {h::none, h::hi, h::lo, h::hix}) {
                // EXPADJ is the one kind without a half, so none goes with it alone and every
                // other kind must have one.
                if ((half == h::none) != (e.kind == k::shift_kind::expadj)) continue;
                if ((half == h::lo && !e.takes_lo) || (half == h::hix && !e.takes_hix)) continue;
                // Variants are offsets from the base code: LO adds 2, SR OR adds 1 and HIX adds 1.
                // For a base of 4, "SR OR" with LO gives 4 + 2 + 1 = 7.
                const unsigned code = e.code + (half == h::lo ? 2u : 0u) + (sr_or ? 1u : 0u) + (half == h::hix ? 1u : 0u);
                // The first match wins, so the order of the loops decides: without SR OR before
                // with it, and HI before LO before HIX.
                if (code == sf) return shift_spelling{e.kind, sr_or, half};
            }
        }
    }
    return std::nullopt;
}

// The shifter operation; by, when given, is the immediate exponent.
text shift_text(unsigned sf, unsigned xop, const std::optional<int>& by = std::nullopt) {
    const std::optional<shift_spelling> s = shift_of(sf);
    const k::dsp_register x = k::shifter_x_operands[xop];
    // Some X codes have no shifter operand; the table marks them with no_register and the word is
    // refused.
    if (!s || x == k::dsp_register::no_register) return std::nullopt;
    // Indexed by k::shift_half, with an empty entry for none.
    static constexpr std::string_view half_names[] = {"", " (HI)", " (LO)", " (HIX)"};
    const std::string half(half_names[static_cast<unsigned>(s->half)]);
    // EXP and EXPADJ write SE and SB, so they return before the common "SR = " text is built.
    switch (s->kind) {
    case k::shift_kind::exp: return "SE = EXP " + reg(x) + half;
    case k::shift_kind::expadj: return "SB = EXPADJ " + reg(x);
    default: break;
    }
    // Indexed by k::shift_kind, which works only while these three are its first enumerators in
    // this order. The other two kinds have already returned.
    static constexpr std::string_view kinds[] = {"LSHIFT", "ASHIFT", "NORM"};
    std::string result = std::string("SR = ") + (s->sr_or ? "SR OR " : "") +
                         std::string(kinds[static_cast<unsigned>(s->kind)]) + " " + reg(x);
    // The exponent goes before the half, as in "SR = ASHIFT SI BY -3 (HI)".
    if (by) result += " BY " + std::to_string(*by);
    return result + half;
}

// A 16-bit constant as the source can write it as an ALU operand.
std::string alu_constant_text(std::int32_t s) {
    // A negative value is cut to its low 16 bits and written in hexadecimal: -2 becomes 0xFFFE.
    return s >= 0 ? std::to_string(s) : hex_constant(static_cast<std::uint32_t>(s) & 0xFFFFu, 4);
}

// The values whose PASS has a constant code: powers of two and their
// neighbours, as the encoder's rules name them.
std::vector<std::int32_t> pass_candidates() {
    // The four values at the ends of the 16-bit range are listed by hand, because the loop stops
    // at n = 14, where p is 16384.
    std::vector<std::int32_t> values{32767, 32766, -32767, -32768};
    for (int n = 1; n <= 14; ++n) {
        const std::int32_t p = std::int32_t{1} << n;
        // For n = 3 this adds 8, 9, 7, -8, -9 and -10. Neighbouring small powers repeat some
        // values, such as 3 for n = 1 and n = 2, which is harmless because the caller stops at the
        // first match.
        for (std::int32_t v : {p, p + 1, p - 1, -p, -(p + 1), -(p + 2)}) values.push_back(v);
    }
    return values;
}

// Finds the constant by asking the encoder's own rules. A candidate counts only if
// k::pass_constant_code or k::alu_constant_code turns it back into the same function and the same
// k_code, so the printed constant agrees with the code in the word.
text alu_constant_expression(unsigned amf, unsigned xop, unsigned k_code) {
    const auto function = static_cast<k::alu_function>(amf);
    const auto same = [&](const std::optional<k::constant_choice>& c) {
        return c && c->function == function && c->k == k_code;
    };
    // PASS picks its function with the constant, and has no X.
    if (xop == 0)
        for (std::int32_t v : pass_candidates())
            if (same(k::pass_constant_code(v))) return "PASS " + std::to_string(v);
    for (const k::alu_form_entry& e : k::alu_forms) {
        if (e.function != function || e.y != k::y_field::operand || !takes_constant(e.form)) continue;
        // The low four bits give the power n; codes from 16 up mean the bitwise complement of that
        // power. Code 3 is 8, and code 18 has n = 2 and gives -(4 + 1) = -5, written with the
        // digits FFFB. Bit 15 is handled apart because 32768 does not fit a signed 16-bit value:
        // it stands for -32768, with 32767 as its complement.
        const unsigned n = k_code % 16;
        std::int32_t s = k_code < 16 ? (n == 15 ? -32768 : std::int32_t{1} << n)
                                     : (n == 15 ? 32767 : -((std::int32_t{1} << n) + 1));
        // A mismatch ends the search at once; later forms of the same function are not tried.
        if (!same(k::alu_constant_code(function, s, false))) return std::nullopt;
        return alu_form_text(e.form, reg(k::alu_x_operands[xop]), alu_constant_text(s));
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- transfers

std::string index_pair(const char* memory, unsigned g, unsigned i, unsigned m) {
    // Bank g covers four registers of each kind, so g = 1, i = 1, m = 2 gives "(I5, M6)". Both
    // registers come from the same bank.
    return std::string(memory) + "(I" + std::to_string(g * 4 + i) + ", M" + std::to_string(g * 4 + m) + ")";
}

// The direction bit d puts the memory on the left for a store and on the right for a load. dreg is
// used directly as a register code.
std::string transfer_text(const char* memory, unsigned g, unsigned d, unsigned dreg, unsigned i, unsigned m) {
    const std::string pair = index_pair(memory, g, i, m);
    const std::string data(register_name(dreg));
    return d ? pair + " = " + data : data + " = " + pair;
}

std::string move_text(unsigned dst, unsigned src) {
    return std::string(register_name(dst)) + " = " + std::string(register_name(src));
}

// A computation with one transfer: the transfer alone when the computation
// fields are all 0.
text with_transfer(unsigned z, unsigned amf, unsigned yop, unsigned xop, const std::string& transfer) {
    // With no function selected, the other computation fields must be 0 too. Otherwise the text
    // would drop bits that are set in the word.
    if (amf == 0) {
        if (z || yop || xop) return std::nullopt;
        return transfer;
    }
    const text c = computation(z, amf, yop, xop);
    if (!c) return std::nullopt;
    return *c + ", " + transfer;
}

// ---------------------------------------------------------------- one decoder per layout

text decode_alu_mac(const reader& r) {
    constexpr const word_layout& L = lay::alu_mac;
    // A refusal here does not reject the word, since disassemble goes on to the other layouts with
    // the same fixed bits.
    const text c = computation(field<L, word_field::z>(r.word), field<L, word_field::amf>(r.word),
                               field<L, word_field::yop>(r.word), field<L, word_field::xop>(r.word));
    if (!c) return std::nullopt;
    return if_prefix(field<L, word_field::cond>(r.word)) + *c;
}

text decode_alu_constant(const reader& r) {
    constexpr const word_layout& L = lay::alu_constant;
    const unsigned amf = field<L, word_field::amf>(r.word);
    const unsigned bo = field<L, word_field::bo>(r.word);
    // Constants belong to ALU functions only, and a BO of 1 or 3 is what tells this layout from
    // the register forms.
    if (!is_alu_function(amf) || (bo != 1 && bo != 3)) return std::nullopt;
    // YY and CC together give the bit number, and a BO of 3 selects the complement half. YY = 1,
    // CC = 2, BO = 3 gives 4 + 2 + 16 = 22, which is n = 6 and the constant -65.
    const unsigned k_code =
        field<L, word_field::yy>(r.word) * 4 + field<L, word_field::cc>(r.word) + (bo == 3 ? 16 : 0);
    const text rhs = alu_constant_expression(amf, field<L, word_field::xop>(r.word), k_code);
    if (!rhs) return std::nullopt;
    return if_prefix(field<L, word_field::cond>(r.word)) + (field<L, word_field::z>(r.word) ? "AF = " : "AR = ") + *rhs;
}

text decode_mac_square(const reader& r) {
    constexpr const word_layout& L = lay::mac_square;
    const std::optional<mac_code> code = mac_code_of(field<L, word_field::amf>(r.word));
    // The square bit with a zero Y field marks this form; without both, the word is left to the
    // other computation layouts.
    if (!code || field<L, word_field::yop>(r.word) != 0 || field<L, word_field::square>(r.word) != 1) return std::nullopt;
    // Both factors are the same register, so the formats that treat one as signed and the other as
    // unsigned are refused.
    if (code->format != k::data_format::ss && code->format != k::data_format::uu && code->format != k::data_format::rnd)
        return std::nullopt;
    const std::string x = reg(k::mac_x_operands[field<L, word_field::xop>(r.word)]);
    return if_prefix(field<L, word_field::cond>(r.word)) + (field<L, word_field::z>(r.word) ? "MF = " : "MR = ") +
           mac_product(*code, x, x);
}

text decode_shift_conditional(const reader& r) {
    constexpr const word_layout& L = lay::shift_conditional;
    const text s = shift_text(field<L, word_field::sf>(r.word), field<L, word_field::xop>(r.word));
    if (!s) return std::nullopt;
    return if_prefix(field<L, word_field::cond>(r.word)) + *s;
}

text decode_shift_immediate(const reader& r) {
    constexpr const word_layout& L = lay::shift_immediate;
    const unsigned sf = field<L, word_field::sf>(r.word);
    const std::optional<shift_spelling> s = shift_of(sf);
    // Only LSHIFT and ASHIFT take an immediate exponent. shift_text would print BY after NORM as
    // well, so the check has to be made here.
    if (!s || (s->kind != k::shift_kind::lshift && s->kind != k::shift_kind::ashift)) return std::nullopt;
    // The cast restores the sign of the 8-bit field: 0xFD becomes -3.
    const auto exponent = static_cast<std::int8_t>(field<L, word_field::exponent>(r.word));
    return shift_text(sf, field<L, word_field::xop>(r.word), int{exponent});
}

text decode_divq(const reader& r) {
    // Each X code is accepted, so this decoder refuses nothing once the fixed bits match.
    return "DIVQ " + reg(k::alu_x_operands[field<lay::divq, word_field::xop>(r.word)]);
}

text decode_divs(const reader& r) {
    const unsigned yop = field<lay::divs, word_field::yop>(r.word);
    // The divide takes only two of the Y operands; codes 0 and 3 have no spelling here.
    if (yop != 1 && yop != 2) return std::nullopt;
    return "DIVS " + reg(k::alu_y_operands[yop]) + ", " + reg(k::alu_x_operands[field<lay::divs, word_field::xop>(r.word)]);
}

// Reads no field: the fixed bits are the whole match, and "IF MV" is part of the statement, not a
// decoded condition.
text decode_saturate_mr(const reader&) { return std::string("IF MV SAT MR"); }

text decode_register_move(const reader& r) {
    constexpr const word_layout& L = lay::register_move;
    // A register code is the group in the upper bits and the number within the group in the low
    // four: group 2, number 3 gives 0x23. The enumerators of k::dsp_register use the same
    // numbering, hence the casts below.
    const unsigned dst = field<L, word_field::dst_rgp>(r.word) << 4 | field<L, word_field::dst_reg>(r.word);
    const unsigned src = field<L, word_field::src_rgp>(r.word) << 4 | field<L, word_field::src_reg>(r.word);
    const auto d = static_cast<k::dsp_register>(dst);
    const auto s = static_cast<k::dsp_register>(src);
    // SSTAT is read only; SSTAT and TOPPCSTACK go only to data registers.
    if (!k::is_coded_register(d) || d == k::dsp_register::sstat || !k::is_coded_register(s)) return std::nullopt;
    if ((s == k::dsp_register::sstat || s == k::dsp_register::toppcstack) && !k::is_data_register(d)) return std::nullopt;
    return move_text(dst, src);
}

text decode_load_data16(const reader& r) {
    constexpr const word_layout& L = lay::load_data16;
    // No group field is read, so the register field alone is the complete code.
    return std::string(register_name(field<L, word_field::reg>(r.word))) + " = " +
           r.operand(operand_kind::immediate, field<L, word_field::data>(r.word), 4);
}

text decode_load_data14(const reader& r) {
    constexpr const word_layout& L = lay::load_data14;
    const unsigned code = field<L, word_field::rgp>(r.word) << 4 | field<L, word_field::reg>(r.word);
    // Data registers and uncoded numbers are refused: this form loads system registers only. Data
    // registers are loaded by the 16-bit form above.
    if (!k::is_system_register(static_cast<k::dsp_register>(code))) return std::nullopt;
    return std::string(register_name(code)) + " = " + r.operand(operand_kind::immediate, field<L, word_field::data>(r.word), 4);
}

text decode_direct_memory(const reader& r) {
    constexpr const word_layout& L = lay::direct_memory;
    const unsigned code = field<L, word_field::rgp>(r.word) << 4 | field<L, word_field::reg>(r.word);
    const auto data = static_cast<k::dsp_register>(code);
    // Tested before any text is built, because register_name would return an empty name for a code
    // without a register.
    if (!k::is_data_register(data) && !k::is_system_register(data)) return std::nullopt;
    const std::string memory = "DM(" + r.operand(operand_kind::data_address, field<L, word_field::address>(r.word), 4) + ")";
    const std::string name(register_name(code));
    // The direction bit decides which side of the assignment the memory is on: set for a store,
    // clear for a load.
    return field<L, word_field::d>(r.word) ? memory + " = " + name : name + " = " + memory;
}

text decode_io_access(const reader& r) {
    constexpr const word_layout& L = lay::io_access;
    // Port addresses do not go through the namer, so they are printed as three-digit constants
    // even when the caller supplies names.
    const std::string port = "IO(" + hex_constant(field<L, word_field::address>(r.word), 3) + ")";
    const std::string name(register_name(field<L, word_field::reg>(r.word)));
    return field<L, word_field::d>(r.word) ? port + " = " + name : name + " = " + port;
}

text decode_store_data(const reader& r) {
    constexpr const word_layout& L = lay::store_data;
    // The immediate goes straight to memory. The bank comes from the G field, so either set of
    // index registers can appear.
    return index_pair("DM", field<L, word_field::g>(r.word), field<L, word_field::i>(r.word), field<L, word_field::m>(r.word)) +
           " = " + r.operand(operand_kind::immediate, field<L, word_field::data>(r.word), 4);
}

text decode_modify(const reader& r) {
    constexpr const word_layout& L = lay::modify;
    // The empty memory name leaves just the pair in parentheses, because the statement changes an
    // index register without a transfer.
    return "MODIFY " + index_pair("", field<L, word_field::g>(r.word), field<L, word_field::i>(r.word),
                                  field<L, word_field::m>(r.word));
}

text decode_compute_dm(const reader& r) {
    constexpr const word_layout& L = lay::compute_dm;
    // The G field picks the index bank for data memory. With all computation fields 0, only the
    // transfer is printed.
    return with_transfer(field<L, word_field::z>(r.word), field<L, word_field::amf>(r.word), field<L, word_field::yop>(r.word),
                         field<L, word_field::xop>(r.word),
                         transfer_text("DM", field<L, word_field::g>(r.word), field<L, word_field::d>(r.word),
                                       field<L, word_field::dreg>(r.word), field<L, word_field::i>(r.word),
                                       field<L, word_field::m>(r.word)));
}

text decode_compute_pm(const reader& r) {
    constexpr const word_layout& L = lay::compute_pm;
    return with_transfer(field<L, word_field::z>(r.word), field<L, word_field::amf>(r.word), field<L, word_field::yop>(r.word),
                         field<L, word_field::xop>(r.word),
                         transfer_text("PM", 1, field<L, word_field::d>(r.word), field<L, word_field::dreg>(r.word),
                                       field<L, word_field::i>(r.word), field<L, word_field::m>(r.word)));
}

// Shares its word format between two statements, so the NONE test must come first: the same word
// would otherwise print as an AR computation followed by a register move.
text decode_compute_move(const reader& r) {
    constexpr const word_layout& L = lay::compute_move;
    const unsigned z = field<L, word_field::z>(r.word);
    const unsigned amf = field<L, word_field::amf>(r.word);
    const unsigned yop = field<L, word_field::yop>(r.word);
    const unsigned xop = field<L, word_field::xop>(r.word);
    // The NONE destination is an ALU word with bit 19 set and this low byte.
    if ((r.word & 0xFFu) == k::none_form_low_byte && z == 0 && is_alu_function(amf)) {
        // Calls alu_expression directly because computation would add an AR or AF destination.
        const text rhs = alu_expression(amf, yop, xop);
        if (!rhs) return std::nullopt;
        return "NONE = " + *rhs;
    }
    // A zero function is refused here and not printed as a move alone, unlike in the memory
    // layouts; plain moves have the register_move layout.
    const text c = computation(z, amf, yop, xop);
    if (!c) return std::nullopt;
    return *c + ", " + move_text(field<L, word_field::dst>(r.word), field<L, word_field::src>(r.word));
}

text decode_shift_dm(const reader& r) {
    constexpr const word_layout& L = lay::shift_dm;
    // No exponent is passed, so the shift prints without BY. A shift code that cannot be spelled
    // refuses the whole word, transfer included.
    const text s = shift_text(field<L, word_field::sf>(r.word), field<L, word_field::xop>(r.word));
    if (!s) return std::nullopt;
    return *s + ", " + transfer_text("DM", field<L, word_field::g>(r.word), field<L, word_field::d>(r.word),
                                     field<L, word_field::dreg>(r.word), field<L, word_field::i>(r.word),
                                     field<L, word_field::m>(r.word));
}

text decode_shift_pm(const reader& r) {
    constexpr const word_layout& L = lay::shift_pm;
    const text s = shift_text(field<L, word_field::sf>(r.word), field<L, word_field::xop>(r.word));
    if (!s) return std::nullopt;
    // As in decode_compute_pm, the bank is fixed at 1, so program memory is addressed through I4
    // to I7 and M4 to M7.
    return *s + ", " + transfer_text("PM", 1, field<L, word_field::d>(r.word), field<L, word_field::dreg>(r.word),
                                     field<L, word_field::i>(r.word), field<L, word_field::m>(r.word));
}

text decode_shift_move(const reader& r) {
    constexpr const word_layout& L = lay::shift_move;
    const text s = shift_text(field<L, word_field::sf>(r.word), field<L, word_field::xop>(r.word));
    if (!s) return std::nullopt;
    // The destination and source fields are used directly as register codes, with no group bits
    // added.
    return *s + ", " + move_text(field<L, word_field::dst>(r.word), field<L, word_field::src>(r.word));
}

text decode_dual_read(const reader& r) {
    constexpr const word_layout& L = lay::dual_read;
    // Each side has its own register table and its own bank: data memory uses I0 to I3, program
    // memory I4 to I7. The two reads form one string, so with_transfer treats them as a single
    // transfer.
    const std::string reads =
        reg(k::dual_read_dm_registers[field<L, word_field::dd>(r.word)]) + " = " +
        index_pair("DM", 0, field<L, word_field::dm_i>(r.word), field<L, word_field::dm_m>(r.word)) + ", " +
        reg(k::dual_read_pm_registers[field<L, word_field::pd>(r.word)]) + " = " +
        index_pair("PM", 1, field<L, word_field::pm_i>(r.word), field<L, word_field::pm_m>(r.word));
    // Z is passed as 0 because it is not a field of this form, so the result goes to AR or MR and
    // not to AF or MF.
    return with_transfer(0, field<L, word_field::amf>(r.word), field<L, word_field::yop>(r.word),
                         field<L, word_field::xop>(r.word), reads);
}

text decode_jump_call(const reader& r) {
    constexpr const word_layout& L = lay::jump_call;
    // The S bit chooses between CALL and JUMP. The target goes to the namer as a code address, so
    // a label can replace the number.
    return if_prefix(field<L, word_field::cond>(r.word)) + (field<L, word_field::s>(r.word) ? "CALL " : "JUMP ") +
           r.operand(operand_kind::code_address, field<L, word_field::address>(r.word), 4);
}

text decode_jump_indirect(const reader& r) {
    constexpr const word_layout& L = lay::jump_indirect;
    // Only the upper bank can hold the target: field value 0 means I4 and 3 means I7.
    return if_prefix(field<L, word_field::cond>(r.word)) + (field<L, word_field::s>(r.word) ? "CALL (I" : "JUMP (I") +
           std::to_string(4 + field<L, word_field::i>(r.word)) + ")";
}

text decode_return_from(const reader& r) {
    constexpr const word_layout& L = lay::return_from;
    // The T bit tells a return from an interrupt from a return from a subroutine.
    return if_prefix(field<L, word_field::cond>(r.word)) + (field<L, word_field::t>(r.word) ? "RTI" : "RTS");
}

text decode_trap(const reader& r) { return if_prefix(field<lay::trap, word_field::cond>(r.word)) + "TRAP"; }

text decode_do_loop(const reader& r) {
    constexpr const word_layout& L = lay::do_loop;
    // Tested for presence, not for text: an empty term is a loop without UNTIL and still decodes.
    const text until = until_term(field<L, word_field::term>(r.word));
    if (!until) return std::nullopt;
    return "DO " + r.operand(operand_kind::code_address, field<L, word_field::address>(r.word), 4) + *until;
}

text decode_flag_in(const reader& r) {
    constexpr const word_layout& L = lay::flag_in;
    // The address is split in the word. The high part lands above the twelve low bits, so high 2
    // and low 0x345 give 0x2345.
    const unsigned address = field<L, word_field::address_high>(r.word) << 12 | field<L, word_field::address_low>(r.word);
    return std::string(field<L, word_field::fic>(r.word) ? "IF FLAG_IN " : "IF NOT FLAG_IN ") +
           (field<L, word_field::s>(r.word) ? "CALL " : "JUMP ") + r.operand(operand_kind::code_address, address, 4);
}

text decode_flag_out(const reader& r) {
    // Indexed by the flag enumeration; the operations below are indexed by the value of the field
    // itself.
    static constexpr std::string_view flags[] = {"FLAG_OUT", "FL0", "FL1", "FL2"};
    static constexpr std::string_view operations[] = {"", "TOGGLE ", "RESET ", "SET "};
    std::string changes;
    for (const k::flag_entry& e : k::flag_fields)
        if (const unsigned op = e.at.take(r.word))
            changes += (changes.empty() ? "" : ", ") + std::string(operations[op]) +
                       std::string(flags[static_cast<unsigned>(e.flag)]);
    // Without a change there is nothing to write, so the word is refused.
    if (changes.empty()) return std::nullopt;
    return if_prefix(field<lay::flag_out, word_field::cond>(r.word)) + changes;
}

text decode_idle(const reader& r) {
    const unsigned divisor = field<lay::idle, word_field::divisor>(r.word);
    if (divisor == 0) return std::string("IDLE");
    // The field holds the divisor over 16, so a divisor of 32 is stored as 2. Values that match no
    // entry of the table are refused.
    for (unsigned n : k::idle_divisors)
        if (n / 16 == divisor) return "IDLE (" + std::to_string(n) + ")";
    return std::nullopt;
}

text decode_stack(const reader& r) {
    static constexpr std::string_view names[] = {"POP PC", "POP LOOP", "POP CNTR", "POP STS", "PUSH STS"};
    std::string operations;
    // Collects the fields of the recognised operations so that the result can be compared with the
    // whole input word.
    k::word_of<lay::stack> rebuilt;
    for (const k::stack_entry& e : k::stack_fields) {
        // The value is part of the match, so two entries can share a field and stand for different
        // operations, as a push and a pop of the same stack do.
        if (e.at.take(r.word) != e.value) continue;
        operations += (operations.empty() ? "" : ", ") + std::string(names[static_cast<unsigned>(e.operation)]);
        rebuilt.set(e.at, e.value);
    }
    // An SPP of 1 is no operation the source can write.
    if (operations.empty() || rebuilt.word() != r.word) return std::nullopt;
    return operations;
}

text decode_mode(const reader& r) {
    static constexpr std::string_view modes[] = {"SEC_REG", "BIT_REV", "AV_LATCH", "AR_SAT",
                                                 "M_MODE",  "TIMER",   "G_MODE",   "E_MODE"};
    std::string changes;
    for (const k::mode_entry& e : k::mode_fields) {
        // Each mode has a field of its own: 0 leaves it unchanged and is skipped, and the enable
        // and disable codes print ENA or DIS. Any other value refuses the whole word, even if
        // earlier modes were readable.
        const unsigned value = e.at.take(r.word);
        if (value == 0) continue;
        if (value != k::mode_enable && value != k::mode_disable) return std::nullopt;
        changes += (changes.empty() ? "" : ", ") + std::string(value == k::mode_enable ? "ENA " : "DIS ") +
                   std::string(modes[static_cast<unsigned>(e.mode)]);
    }
    if (changes.empty()) return std::nullopt;
    return changes;
}

// Ties a layout to its decoder. The decoder reads fields through the layout named in its own body,
// so both must be the same one; a mismatched pair would test one set of fixed bits and read fields
// at the positions of another.
struct layout_decoder {
    const word_layout* layout;
    text (*decode)(const reader&);
};

// In the order they are tried: the three computation layouts share their
// fixed bits and tell themselves apart by their fields.
constexpr layout_decoder decoders[] = {
    {&lay::alu_mac, decode_alu_mac},
    {&lay::mac_square, decode_mac_square},
    {&lay::alu_constant, decode_alu_constant},
    {&lay::shift_conditional, decode_shift_conditional},
    {&lay::shift_immediate, decode_shift_immediate},
    {&lay::divq, decode_divq},
    {&lay::divs, decode_divs},
    {&lay::saturate_mr, decode_saturate_mr},
    {&lay::register_move, decode_register_move},
    {&lay::load_data16, decode_load_data16},
    {&lay::load_data14, decode_load_data14},
    {&lay::direct_memory, decode_direct_memory},
    {&lay::io_access, decode_io_access},
    {&lay::store_data, decode_store_data},
    {&lay::modify, decode_modify},
    {&lay::compute_dm, decode_compute_dm},
    {&lay::compute_pm, decode_compute_pm},
    {&lay::compute_move, decode_compute_move},
    {&lay::shift_dm, decode_shift_dm},
    {&lay::shift_pm, decode_shift_pm},
    {&lay::shift_move, decode_shift_move},
    {&lay::dual_read, decode_dual_read},
    {&lay::jump_call, decode_jump_call},
    {&lay::jump_indirect, decode_jump_indirect},
    {&lay::return_from, decode_return_from},
    {&lay::trap, decode_trap},
    {&lay::do_loop, decode_do_loop},
    {&lay::flag_in, decode_flag_in},
    {&lay::flag_out, decode_flag_out},
    {&lay::idle, decode_idle},
    {&lay::stack, decode_stack},
    {&lay::mode, decode_mode},
};

// Layouts are compared by address, not by content, so the pointer must refer to the same object
// that k::all_layouts lists.
std::string_view layout_name(const word_layout* layout) {
    for (const k::named_layout& n : k::all_layouts)
        if (n.layout == layout) return n.name;
    return {};
}

}  // namespace

std::string_view register_name(unsigned code) {
    // Codes from 64 up get no name here even if the spelling table has them; reg is the way to
    // spell those.
    for (const register_spelling& s : register_spellings)
        if (static_cast<unsigned>(s.reg) == code && code < 64) return s.name;
    return {};
}

std::optional<disassembly> disassemble(std::uint32_t word, const operand_namer& name) {
    // Instruction words are 24 bits wide. Clearing the rest keeps stray high bits from breaking
    // the exact comparisons below and the one in decode_stack.
    word &= 0xFFFFFFu;
    // The words the encoder sets whole.
    if (word == k::nop_word) return disassembly{"NOP", "word"};
    if (word == k::enable_interrupts_word) return disassembly{"ENA INTS", "word"};
    if (word == k::disable_interrupts_word) return disassembly{"DIS INTS", "word"};
    const reader r{word, name};
    for (const layout_decoder& d : decoders)
        if (has_layout(*d.layout, word))
            if (text statement = d.decode(r)) return disassembly{*statement, layout_name(d.layout)};
    return std::nullopt;
}

std::string statement_text(std::uint32_t word, const operand_namer& name) {
    // A word that no layout explains is still written, as data with its value, so the caller gets
    // a line of text for it either way.
    if (std::optional<disassembly> d = disassemble(word, name)) return d->text;
    return ".WORD 0x" + hex(word, 6);
}

}  // namespace kdump
