#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kcore/name_hash.hpp"

namespace kcore {

// Token classes. Values below 256 are single-character tokens (the character
// itself); the rest are the scanner's own classes and the keyword classes.
enum token_class : std::uint16_t {
    tok_end = 256,
    tok_constant,
    tok_symbol,
    tok_string,
    tok_file_name,
    tok_shift_left,
    tok_shift_right,

    // Keyword classes whose members carry a value (register codes and the like).
    kw_result_register_part,  // MR0 MR1 MR2 SR0 SR1
    kw_ax_register,
    kw_si,
    kw_ay0,
    kw_ay1,
    kw_af,
    kw_ar,
    kw_none,
    kw_mr,
    kw_mf,
    kw_se,
    kw_mx_register,
    kw_my_register,
    kw_lower_index,
    kw_upper_index,
    kw_lower_modify,
    kw_upper_modify,
    kw_length_register,
    kw_status_register,  // ASTAT MSTAT IMASK ICNTL PX
    kw_sstat,
    kw_sb,
    kw_cntr,
    kw_condition,
    kw_mode_switch,  // DIS ENA
    kw_data_format,
    kw_hi_lo,
    kw_logical_shift,  // LSHIFT SHIFT
    kw_flag_in,        // FI FLAG_IN
    kw_flag_out,       // FLAG_OUT FO
    kw_rx0,
    kw_tx0,
    kw_rx1,
    kw_tx1,
    kw_ifc,
    kw_owrcntr,
    kw_toppcstack,
    kw_pmovlay,
    kw_dmovlay,
    kw_ac,
    kw_av,
    kw_mv,
    kw_ce,
    kw_rnd,

    // Keywords that are classes of their own.
    kw_not,
    kw_if,
    kw_c,
    kw_and,
    kw_pass,
    kw_abs,
    kw_divs,
    kw_divq,
    kw_sat,
    kw_sr,
    kw_or,
    kw_xor,
    kw_ashift,
    kw_norm,
    kw_exp,
    kw_hix,
    kw_expadj,
    kw_by,
    kw_dm,
    kw_io,
    kw_pm,
    kw_jump,
    kw_call,
    kw_rti,
    kw_rts,
    kw_do,
    kw_until,
    kw_trap,
    kw_push,
    kw_pop,
    kw_sts,
    kw_pc,
    kw_loop,
    kw_bit_rev,
    kw_ints,
    kw_av_latch,
    kw_ar_sat,
    kw_sec_reg,
    kw_modify,
    kw_nop,
    kw_module,
    kw_endmod,
    kw_rom,
    kw_ram,
    kw_circ,
    kw_port,
    kw_init,
    kw_init24,
    kw_global,
    kw_entry,
    kw_newpage,
    kw_pagelength,
    kw_pagewidth,
    kw_leftmargin,
    kw_indent,
    kw_external,
    kw_var,
    kw_e_mode,
    kw_m_mode,
    kw_g_mode,
    kw_timer,
    kw_fl0,
    kw_fl1,
    kw_fl2,
    kw_idle,
    kw_page,
    kw_seg,
    kw_static,
    kw_boot,
    kw_set,
    kw_reset,
    kw_toggle,
    kw_tstbit,
    kw_setbit,
    kw_clrbit,
    kw_tglbit,
    kw_of,
    kw_dmseg,
    kw_pmseg,
    kw_setdata,

    // Reserved words that no statement accepts.
    kw_alt_reg,
    kw_aux,
    kw_cache,
    kw_clr,
    kw_name,
    kw_regbank,
    kw_segment,
    kw_pmdataseg,
};

struct keyword {
    token_class cls;
    std::int32_t value;
    std::string_view name;  // in capitals, as the table writes it
};

// Looks up a name in the keyword table; lower-case letters match their
// capitals.
std::optional<keyword> find_keyword(std::string_view upper_name);
// The same as a pointer into the table (nullptr: no keyword).
const keyword* keyword_of(std::string_view name);
// The scanner's look-up, which asks for every name it reads: a name of
// identifier characters given by the folded first and second words, the
// length and the hash of its name_words.
const keyword* keyword_of(std::uint64_t first, std::uint64_t second, std::size_t length, std::uint32_t hash);

}  // namespace kcore
