#pragma once

// The statement tree: the description of one parsed instruction statement,
// as the parser builds it and the encoder reads it. Values only; a symbol
// operand carries the symbol and its offset.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "kcore/instruction_tables.hpp"

namespace kcore {

// ---------------------------------------------------------------- operands

// The symbol an instruction word refers to: the linker fills the field that
// starts at bit 4.
struct operand_reference {
    std::int32_t symbol = -1;  // the symbol table's id of the name
    std::int32_t offset = 0;
    bool page = false;         // "PAGE name"
    bool length = false;       // "%name" of an external
    bool b_reference = false;  // "~name"
};

// An address, target or data operand: a constant (constant plus offset), or a
// reference to a symbol, whose field is left 0.
struct value_operand {
    std::int32_t value = 0;
    bool length = false;  // the value is a variable's length ("%name")
    std::optional<operand_reference> reference;
};

// A constant operand of an ALU operation.
struct alu_constant {
    std::int32_t value = 0;  // as computed, "-c" already negated
    bool decimal = true;     // the radix flag of the constant token was 0
};

// ---------------------------------------------------------------- computations

// An ALU operation as written. A form without x or without a y operand (see
// alu_forms) ignores that member. y is a constant only as the grammar allows
// it: "x + -c" is refused by the grammar before it gets here.
struct alu_operation {
    alu_form form = alu_form::x_plus_y;
    dsp_register destination = dsp_register::ar;  // AR, AF or NONE
    dsp_register x = dsp_register::ax0;
    std::variant<dsp_register, alu_constant> y = dsp_register::ay0;
};

// TSTBIT, SETBIT, CLRBIT, TGLBIT n OF x.
struct bit_operation {
    bit_operation_kind kind = bit_operation_kind::tstbit;
    dsp_register destination = dsp_register::ar;  // AR or AF
    std::int32_t bit = 0;
    dsp_register x = dsp_register::ax0;
};

enum class mac_form : std::uint8_t {
    x_times_y, mr_plus_x_times_y, mr_minus_x_times_y,
    zero,    // MR = 0
    mr,      // MR = MR
    mr_rnd,  // MR = MR (RND)
};

struct mac_operation {
    mac_form form = mac_form::x_times_y;
    dsp_register destination = dsp_register::mr;  // MR or MF
    dsp_register x = dsp_register::mx0;
    dsp_register y = dsp_register::my0;  // the same register as x for a square
    data_format format = data_format::ss;
};

// SR = [SR OR] LSHIFT/ASHIFT/NORM x (HI|LO); SE = EXP x (HI|LO|HIX); SB = EXPADJ x.
struct shift_operation {
    shift_kind kind = shift_kind::lshift;
    bool sr_or = false;
    dsp_register x = dsp_register::si;
    shift_half half = shift_half::hi;  // none for EXPADJ
};

// SR = [SR OR] LSHIFT/ASHIFT x BY e (HI|LO).
struct shift_by_immediate {
    shift_kind kind = shift_kind::lshift;
    bool sr_or = false;
    dsp_register x = dsp_register::si;
    std::int32_t exponent = 0;
    shift_half half = shift_half::hi;
};

struct divs_step {
    dsp_register y = dsp_register::ay1;
    dsp_register x = dsp_register::ax0;
};

struct divq_step {
    dsp_register x = dsp_register::ax0;
};

// IF MV SAT MR.
struct saturate_mr {};

using computation_op = std::variant<alu_operation, mac_operation, shift_operation, bit_operation,
                               shift_by_immediate, divs_step, divq_step, saturate_mr>;

// A computation alone, with its IF condition when one was written.
struct computation {
    std::optional<dsp_condition> when;
    computation_op op;
};

// ---------------------------------------------------------------- transfers

enum class memory_space : std::uint8_t { dm, pm };

// dreg = DM(I, M), DM(I, M) = dreg, and the same with PM.
struct memory_transfer {
    memory_space space = memory_space::dm;
    bool write = false;
    dsp_register data = dsp_register::ax0;
    dsp_register index = dsp_register::i0;
    dsp_register modify = dsp_register::m0;
};

struct register_move {
    dsp_register destination = dsp_register::ax0;
    dsp_register source = dsp_register::ax0;
};

// dreg = data (16 bits) or reg = data (14 bits), by the destination.
struct load_immediate {
    dsp_register destination = dsp_register::ax0;
    value_operand data;
};

// reg = DM(address), DM(address) = reg.
struct direct_memory {
    bool write = false;
    dsp_register data = dsp_register::ax0;
    value_operand address;
};

// dreg = IO(address), IO(address) = dreg.
struct io_access {
    bool write = false;
    dsp_register data = dsp_register::ax0;
    value_operand address;
};

// DM(I, M) = data.
struct store_immediate {
    dsp_register index = dsp_register::i0;
    dsp_register modify = dsp_register::m0;
    value_operand data;
};

// MODIFY (I, M).
struct modify_address {
    dsp_register index = dsp_register::i0;
    dsp_register modify = dsp_register::m0;
};

// One part of a statement whose parts are joined by ",".
using multifunction_part = std::variant<alu_operation, mac_operation, shift_operation, bit_operation,
                                        shift_by_immediate, memory_transfer, register_move>;

// The parts in the order they were written. A single DM or PM transfer is a
// multifunction of one part.
struct multifunction {
    std::vector<multifunction_part> parts;
};

// ---------------------------------------------------------------- program flow

struct jump_or_call {
    std::optional<dsp_condition> when;
    bool call = false;
    value_operand target;
};

// JUMP (I), CALL (I).
struct indirect_jump_or_call {
    std::optional<dsp_condition> when;
    bool call = false;
    dsp_register index = dsp_register::i4;
};

// RTS, RTI.
struct return_from {
    std::optional<dsp_condition> when;
    bool interrupt = false;
};

struct trap {
    std::optional<dsp_condition> when;
};

// DO end [UNTIL term]. The DO-address table and the symbol rules of the end
// stay with the caller, which hands over a constant or a reference.
struct do_loop {
    value_operand end;
    std::optional<dsp_condition> until;
};

// IF [NOT] FLAG_IN JUMP/CALL target.
struct flag_in_branch {
    bool flag_in = true;  // false for IF NOT FLAG_IN
    bool call = false;
    value_operand target;
};

struct flag_change {
    flag_operation operation = flag_operation::set;
    output_flag flag = output_flag::flag_out;
};

struct flag_out {
    std::optional<dsp_condition> when;
    std::vector<flag_change> changes;
};

struct idle {
    std::optional<std::int32_t> divisor;  // IDLE (n)
};

struct stack_control {
    std::vector<stack_operation> operations;
};

struct mode_change {
    bool enable = true;
    processor_mode mode = processor_mode::sec_reg;
};

struct mode_control {
    std::vector<mode_change> changes;
};

// ENA INTS, DIS INTS.
struct interrupt_control {
    bool enable = true;
};

struct no_operation {};

// .SETDATA e.
struct set_data {
    std::int32_t value = 0;
};

using decoded_instruction =
    std::variant<computation, multifunction, register_move, load_immediate, direct_memory, io_access,
                 store_immediate, modify_address, jump_or_call, indirect_jump_or_call, return_from, trap,
                 do_loop, flag_in_branch, flag_out, idle, stack_control, mode_control, interrupt_control,
                 no_operation, set_data>;

// ---------------------------------------------------------------- positions

// Where in the statement a rejected operand stood, so that the parser can
// print that token's text.
enum class operand_slot : std::uint8_t {
    statement, destination, source, x, y, value, condition, index, modify, data_register, term,
};

}  // namespace kcore
