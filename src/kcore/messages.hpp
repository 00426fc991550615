#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kcore {

enum class message_kind { error, warning, fatal, usage };

struct message_info {
    message_kind kind;
    std::string_view text;
};

// kcore's message catalogue: the kind and text of a message number.
std::optional<message_info> find_message(unsigned id);

// The catalogued text with its line end, as the catalogue hands it out.
std::string message_text(unsigned id);

// The message numbers the assembler uses by name.
namespace msg {
// A syntax error that no error rule catches: the statement is in error, but
// nothing is printed for it.
inline constexpr unsigned syntax_error = 0;
inline constexpr unsigned illegal_register_access = 1;
inline constexpr unsigned result_contention = 2;
inline constexpr unsigned expecting_module = 3;
inline constexpr unsigned expecting_identifier = 4;
inline constexpr unsigned expecting_constant = 5;
inline constexpr unsigned expecting_module_qualifier = 6;
inline constexpr unsigned illegal_lhs = 7;
inline constexpr unsigned expecting_var_qualifier = 8;
inline constexpr unsigned expecting_bracket = 9;
inline constexpr unsigned illegal_init_value = 10;
inline constexpr unsigned expecting_condition = 11;
inline constexpr unsigned expecting_status_condition = 12;
inline constexpr unsigned expecting_binary_operator = 13;
inline constexpr unsigned expecting_minus = 14;
inline constexpr unsigned illegal_operand = 15;
inline constexpr unsigned illegal_yop = 16;
inline constexpr unsigned illegal_xop = 17;
inline constexpr unsigned expecting_carry = 18;
inline constexpr unsigned expecting_one = 19;
inline constexpr unsigned expecting_zero = 20;
inline constexpr unsigned expecting_star = 22;
inline constexpr unsigned expecting_rnd = 23;
inline constexpr unsigned expecting_data_format = 24;
inline constexpr unsigned expecting_open_paren = 25;
inline constexpr unsigned expecting_shift_operand = 26;
inline constexpr unsigned expecting_or = 27;
inline constexpr unsigned illegal_exponent = 28;
inline constexpr unsigned expecting_hi_lo_hix = 29;
inline constexpr unsigned expecting_hi_lo = 30;
inline constexpr unsigned expecting_m0_m3 = 31;
inline constexpr unsigned expecting_m4_m7 = 32;
inline constexpr unsigned expecting_i0_i3 = 33;
inline constexpr unsigned expecting_i4_i7 = 34;
inline constexpr unsigned expecting_index_register = 35;
inline constexpr unsigned illegal_multifunction = 36;
inline constexpr unsigned expecting_exp = 37;
inline constexpr unsigned expecting_expadj = 38;
inline constexpr unsigned expecting_push_pop = 39;
inline constexpr unsigned illegal_stack_operand = 40;
inline constexpr unsigned expecting_sts = 41;
inline constexpr unsigned expecting_ena_dis = 42;
inline constexpr unsigned illegal_mode_operand = 43;
inline constexpr unsigned expecting_comma = 44;
inline constexpr unsigned expecting_equals = 45;
inline constexpr unsigned expecting_paren = 46;
inline constexpr unsigned expecting_colon = 47;
inline constexpr unsigned expecting_dm = 48;
inline constexpr unsigned expecting_pm = 49;
inline constexpr unsigned expecting_semicolon = 50;
inline constexpr unsigned illegal_address_operand = 51;
inline constexpr unsigned do_terminates_do = 52;
inline constexpr unsigned illegal_rhs = 53;
inline constexpr unsigned expecting_mr = 54;
inline constexpr unsigned illegal_until_term = 56;
inline constexpr unsigned illegal_until_not_term = 57;
inline constexpr unsigned dual_read_dm_register = 58;
inline constexpr unsigned dual_read_pm_register = 59;
inline constexpr unsigned dual_read_dm_index = 60;
inline constexpr unsigned dual_read_alu_destination = 61;
inline constexpr unsigned dual_read_mac_destination = 62;
inline constexpr unsigned multiple_dos = 63;
inline constexpr unsigned redeclare_label = 64;
inline constexpr unsigned redeclare_buffer = 65;
inline constexpr unsigned redeclare_port = 66;
inline constexpr unsigned illegal_offset = 67;
inline constexpr unsigned external_do_label = 68;
inline constexpr unsigned redeclare_external = 69;
inline constexpr unsigned illegal_address = 70;
inline constexpr unsigned illegal_data = 71;
inline constexpr unsigned illegal_length = 72;
inline constexpr unsigned illegal_length_usage = 73;
inline constexpr unsigned expecting_segment_name = 77;
inline constexpr unsigned boot_page_range = 78;
inline constexpr unsigned circular_base = 79;
inline constexpr unsigned circular_base_5630 = 80;
inline constexpr unsigned usage_first = 82;
inline constexpr unsigned usage_last = 88;
inline constexpr unsigned cannot_read = 89;
inline constexpr unsigned cannot_write = 90;
inline constexpr unsigned usage_output = 94;
inline constexpr unsigned trap_present = 95;
inline constexpr unsigned segment_not_segmented = 100;
inline constexpr unsigned absolute_overrides_static = 104;
inline constexpr unsigned illegal_constant = 105;
inline constexpr unsigned square_format = 106;
inline constexpr unsigned idle_divisor = 107;
inline constexpr unsigned class_5601_only = 108;
inline constexpr unsigned class_5611_only = 109;
inline constexpr unsigned io_address_range = 112;
inline constexpr unsigned expecting_dreg = 113;
inline constexpr unsigned none_with_constant = 114;
inline constexpr unsigned illegal_external = 115;
inline constexpr unsigned external_conflicts_var = 116;
}  // namespace msg

}  // namespace kcore
