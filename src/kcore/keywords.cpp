#include "kcore/keywords.hpp"

#include <array>
#include <cstdint>
#include <iterator>

namespace kcore {
namespace {

struct keyword_row {
    std::string_view name;
    token_class cls;
    std::int32_t value;
};

// Register names carry their register codes: group in the upper two bits,
// register number in the lower four.
constexpr keyword_row keyword_list[] = {
    {"MR0", kw_result_register_part, 11}, {"MR1", kw_result_register_part, 12},
    {"MR2", kw_result_register_part, 13}, {"SR0", kw_result_register_part, 14},
    {"SR1", kw_result_register_part, 15},
    {"AX0", kw_ax_register, 0}, {"AX1", kw_ax_register, 1},
    {"SI", kw_si, 8},
    {"AY0", kw_ay0, 4},
    {"AY1", kw_ay1, 5},
    {"AF", kw_af, 2},
    {"AR", kw_ar, 10},
    {"NONE", kw_none, 10},
    {"MR", kw_mr, 0},
    {"MF", kw_mf, 2},
    {"SE", kw_se, 9},
    {"MX0", kw_mx_register, 2}, {"MX1", kw_mx_register, 3},
    {"MY0", kw_my_register, 6}, {"MY1", kw_my_register, 7},
    {"I0", kw_lower_index, 16}, {"I1", kw_lower_index, 17}, {"I2", kw_lower_index, 18}, {"I3", kw_lower_index, 19},
    {"I4", kw_upper_index, 32}, {"I5", kw_upper_index, 33}, {"I6", kw_upper_index, 34}, {"I7", kw_upper_index, 35},
    {"M0", kw_lower_modify, 20}, {"M1", kw_lower_modify, 21}, {"M2", kw_lower_modify, 22}, {"M3", kw_lower_modify, 23},
    {"M4", kw_upper_modify, 36}, {"M5", kw_upper_modify, 37}, {"M6", kw_upper_modify, 38}, {"M7", kw_upper_modify, 39},
    {"L0", kw_length_register, 24}, {"L1", kw_length_register, 25}, {"L2", kw_length_register, 26},
    {"L3", kw_length_register, 27}, {"L4", kw_length_register, 40}, {"L5", kw_length_register, 41},
    {"L6", kw_length_register, 42}, {"L7", kw_length_register, 43},
    {"ASTAT", kw_status_register, 48}, {"MSTAT", kw_status_register, 49}, {"IMASK", kw_status_register, 51},
    {"ICNTL", kw_status_register, 52}, {"PX", kw_status_register, 55},
    {"SSTAT", kw_sstat, 50},
    {"SB", kw_sb, 54},
    {"CNTR", kw_cntr, 53},
    {"EQ", kw_condition, 0}, {"NE", kw_condition, 1}, {"GT", kw_condition, 2}, {"LE", kw_condition, 3},
    {"LT", kw_condition, 4}, {"GE", kw_condition, 5}, {"NEG", kw_condition, 10}, {"POS", kw_condition, 11},
    {"FOREVER", kw_condition, 14}, {"TRUE", kw_condition, 15},
    {"DIS", kw_mode_switch, 2}, {"ENA", kw_mode_switch, 3},
    {"SS", kw_data_format, 0}, {"SU", kw_data_format, 1}, {"US", kw_data_format, 2}, {"UU", kw_data_format, 3},
    {"HI", kw_hi_lo, 42}, {"LO", kw_hi_lo, 69},
    {"LSHIFT", kw_logical_shift, 0}, {"SHIFT", kw_logical_shift, 0},
    {"FI", kw_flag_in, 0}, {"FLAG_IN", kw_flag_in, 0},
    {"FLAG_OUT", kw_flag_out, 0}, {"FO", kw_flag_out, 0},
    {"RX0", kw_rx0, 56}, {"TX0", kw_tx0, 57}, {"RX1", kw_rx1, 58}, {"TX1", kw_tx1, 59},
    {"IFC", kw_ifc, 60}, {"OWRCNTR", kw_owrcntr, 61}, {"TOPPCSTACK", kw_toppcstack, 63},
    {"PMOVLAY", kw_pmovlay, 30}, {"DMOVLAY", kw_dmovlay, 31},
    {"AC", kw_ac, 8}, {"AV", kw_av, 6}, {"MV", kw_mv, 12}, {"CE", kw_ce, 0},
    {"RND", kw_rnd, 4},

    {"NOT", kw_not, 0}, {"IF", kw_if, 0}, {"C", kw_c, 0}, {"AND", kw_and, 0}, {"PASS", kw_pass, 0},
    {"ABS", kw_abs, 0}, {"DIVS", kw_divs, 0}, {"DIVQ", kw_divq, 0}, {"SAT", kw_sat, 0}, {"SR", kw_sr, 0},
    {"OR", kw_or, 0}, {"XOR", kw_xor, 0}, {"ASHIFT", kw_ashift, 0}, {"NORM", kw_norm, 0}, {"EXP", kw_exp, 0},
    {"HIX", kw_hix, 0}, {"EXPADJ", kw_expadj, 0}, {"BY", kw_by, 0}, {"DM", kw_dm, 0}, {"IO", kw_io, 0},
    {"PM", kw_pm, 0}, {"JUMP", kw_jump, 0}, {"CALL", kw_call, 0}, {"RTI", kw_rti, 0}, {"RTS", kw_rts, 0},
    {"DO", kw_do, 0}, {"UNTIL", kw_until, 0}, {"TRAP", kw_trap, 0}, {"PUSH", kw_push, 0}, {"POP", kw_pop, 0},
    {"STS", kw_sts, 0}, {"PC", kw_pc, 0}, {"LOOP", kw_loop, 0}, {"BIT_REV", kw_bit_rev, 0}, {"INTS", kw_ints, 0},
    {"AV_LATCH", kw_av_latch, 0}, {"AR_SAT", kw_ar_sat, 0}, {"SEC_REG", kw_sec_reg, 0},
    {"MODIFY", kw_modify, 0}, {"NOP", kw_nop, 0}, {"MODULE", kw_module, 0}, {"ENDMOD", kw_endmod, 0},
    {"ROM", kw_rom, 0}, {"RAM", kw_ram, 0}, {"CIRC", kw_circ, 0}, {"PORT", kw_port, 0}, {"INIT", kw_init, 0},
    {"INIT24", kw_init24, 0}, {"GLOBAL", kw_global, 0}, {"ENTRY", kw_entry, 0}, {"NEWPAGE", kw_newpage, 0},
    {"PAGELENGTH", kw_pagelength, 0}, {"PAGEWIDTH", kw_pagewidth, 0}, {"LEFTMARGIN", kw_leftmargin, 0},
    {"INDENT", kw_indent, 0}, {"EXTERNAL", kw_external, 0}, {"VAR", kw_var, 0}, {"E_MODE", kw_e_mode, 0},
    {"M_MODE", kw_m_mode, 0}, {"G_MODE", kw_g_mode, 0}, {"TIMER", kw_timer, 0}, {"FL0", kw_fl0, 0},
    {"FL1", kw_fl1, 0}, {"FL2", kw_fl2, 0}, {"IDLE", kw_idle, 0}, {"PAGE", kw_page, 0}, {"SEG", kw_seg, 0},
    {"STATIC", kw_static, 0}, {"BOOT", kw_boot, 0}, {"SET", kw_set, 0}, {"RESET", kw_reset, 0},
    {"TOGGLE", kw_toggle, 0}, {"TSTBIT", kw_tstbit, 0}, {"SETBIT", kw_setbit, 0}, {"CLRBIT", kw_clrbit, 0},
    {"TGLBIT", kw_tglbit, 0}, {"OF", kw_of, 0}, {"DMSEG", kw_dmseg, 0}, {"PMSEG", kw_pmseg, 0},
    {"SETDATA", kw_setdata, 0},

    {"ALT_REG", kw_alt_reg, 0}, {"AUX", kw_aux, 0}, {"CACHE", kw_cache, 0}, {"CLR", kw_clr, 0},
    {"NAME", kw_name, 0}, {"REGBANK", kw_regbank, 0}, {"SEGMENT", kw_segment, 0}, {"PMDATASEG", kw_pmdataseg, 0},
};

// The keyword table: open addressing over a power of two of slots, indexed
// by the top bits of the name hash the scanner has already computed. A slot
// holds the keyword's hash and folded characters, so that a look-up reads
// one slot (and the keyword's row when it matches). Most names of a program
// land on an empty slot or on another hash at once.
constexpr std::size_t keyword_slots = 1024;
constexpr unsigned keyword_slot_shift = 22;  // 32 bits less log2(keyword_slots)
constexpr std::size_t longest_keyword = 10;

constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr std::array<char, 256> capitals = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = upper(static_cast<char>(c));
    return table;
}();

// name in any case against a keyword's capitals.
bool same_keyword(std::string_view name, std::string_view keyword_name) {
    if (name.size() != keyword_name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (capitals[static_cast<unsigned char>(name[i])] != keyword_name[i]) return false;
    return true;
}

struct keyword_table {
    // A keyword's characters are kept folded as name_words::folded folds
    // them: a name of identifier characters matches when its folded words
    // do.
    struct slot {
        std::uint64_t first = 0;   // characters 1 to 8
        std::uint64_t second = 0;  // characters 9 and 10
        std::uint32_t hash = 0;
        std::uint16_t row = 0;  // index + 1 into keyword_list; 0 is an empty slot
        std::uint16_t length = 0;
    };
    std::array<slot, keyword_slots> slots{};
    std::array<keyword, std::size(keyword_list)> values{};

    constexpr keyword_table() {
        for (std::size_t row = 0; row < std::size(keyword_list); ++row) {
            values[row] = keyword{keyword_list[row].cls, keyword_list[row].value, keyword_list[row].name};
            const name_words words = name_words::of(keyword_list[row].name);
            const std::uint32_t hash = words.hash();
            std::size_t at = hash >> keyword_slot_shift;
            bool present = false;
            while (slots[at].row != 0) {
                // A name already present keeps its first entry.
                if (keyword_list[slots[at].row - 1u].name == keyword_list[row].name) present = true;
                at = (at + 1) & (keyword_slots - 1);
            }
            if (!present)
                slots[at] = slot{words.folded_first(), words.folded_second(), hash, static_cast<std::uint16_t>(row + 1),
                                 static_cast<std::uint16_t>(keyword_list[row].name.size())};
        }
    }
};

// Built by the compiler: the look-up needs no guard for a first use.
constexpr keyword_table table{};

}  // namespace

const keyword* keyword_of(std::uint64_t first, std::uint64_t second, std::size_t length, std::uint32_t hash) {
    if (length > longest_keyword) return nullptr;
    for (std::size_t at = hash >> keyword_slot_shift; table.slots[at].row != 0; at = (at + 1) & (keyword_slots - 1)) {
        const keyword_table::slot& s = table.slots[at];
        if (s.hash == hash && s.first == first && s.second == second && s.length == length) return &table.values[s.row - 1u];
    }
    return nullptr;
}

const keyword* keyword_of(std::string_view name) {
    if (name.size() > longest_keyword) return nullptr;
    const name_words words = name_words::of(name);
    const keyword* found = keyword_of(words.folded_first(), words.folded_second(), words.size(), words.hash());
    // The folded words match for any name of identifier characters; other
    // characters are compared one by one.
    return found && same_keyword(name, found->name) ? found : nullptr;
}

std::optional<keyword> find_keyword(std::string_view name) {
    if (const keyword* found = keyword_of(name)) return *found;
    return std::nullopt;
}

}  // namespace kcore
