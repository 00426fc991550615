#pragma once

// The instruction encoder: from the description of one parsed instruction
// statement to its 24-bit word, the pending address field, the symbol
// reference the linker fills in, and the messages the statement earns. Pure:
// no I/O, no state between statements.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "kcore/instruction_tables.hpp"
#include "kcore/messages.hpp"

namespace kcore {

// The processor-class switches of the command line.
struct processor_class {
    bool class_5601 = false;  // -5601, -5689, -5611: no warning 108
    bool class_5611 = false;  // -5611: no warning 109
};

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

// ---------------------------------------------------------------- results

// Where in the statement a rejected operand stood, so that the parser can
// print that token's text.
enum class operand_slot : std::uint8_t {
    statement, destination, source, x, y, value, condition, index, modify, data_register, term,
};

struct rejection {
    msg message = msg::syntax_error;
    operand_slot slot = operand_slot::statement;
    std::size_t part = 0;  // the part of a multifunction statement, in written order
};

// A word ready for the semantic check and emission.
struct encoded_instruction {
    std::uint32_t word = 0;
    std::uint32_t address_field = 0;  // pending; placed at bit 4 when the word is emitted
    std::optional<operand_reference> reference;
    bool none_form = false;      // NONE destination: its bits are set when emitted
    bool constant_form = false;  // a constant operand, a bit operation or a square
    unsigned check_class = 0;    // 1 to 6 for the checked multifunction words, else 0
    bool transfer_first = false; // the transfer was written before the computation
};

struct encode_result {
    encoded_instruction instruction;
    std::vector<msg> warnings;  // in the order given, all before the error
    std::optional<rejection> error;  // set: nothing may be emitted

    bool ok() const { return !error.has_value(); }
};

encode_result encode(const decoded_instruction& instruction, const processor_class& processor);

// The pure part of emission: the NONE bits, then the pending address field.
std::uint32_t emitted_word(const encoded_instruction& instruction);

// ---------------------------------------------------------------- constant codes

struct constant_choice {
    alu_function function;  // X+Y and X-Y may trade places
    unsigned k;
};

// The code of a nonzero constant (its value modulo 65536) of an ALU operation
// other than PASS; nothing when it has none (message 105). The value 32768
// written in decimal trades X+Y and X-Y.
std::optional<constant_choice> alu_constant_code(alu_function function, std::int32_t value, bool decimal);

// The function and code of PASS v for v other than 0, 1 and -1; nothing when
// v has none (message 105).
std::optional<constant_choice> pass_constant_code(std::int32_t value);

// ---------------------------------------------------------------- shared by the encoder's files

namespace encoder_parts {

// Collects the messages of one statement: warnings until the first error,
// nothing after it.
class statement_report {
public:
    explicit statement_report(const processor_class& processor) : processor_(processor) {}

    void warn(msg message);
    void warn_unless_5601();  // warning 108
    void warn_unless_5611();  // warning 109
    // Records the error (the first one only) and returns false.
    bool reject(msg message, operand_slot slot = operand_slot::statement);
    bool failed() const { return result_.error.has_value(); }
    void set_part(std::size_t part) { part_ = part; }

    encode_result finish(const encoded_instruction& instruction);

private:
    processor_class processor_;
    encode_result result_;
    std::size_t part_ = 0;
};

// The computation fields of an ALU or MAC operation.
struct computation_fields {
    bool mac = false;
    unsigned z = 0;
    unsigned amf = 0;
    unsigned yop = 0;
    unsigned xop = 0;
    std::optional<unsigned> constant_k;  // an ALU constant form
    bool square = false;
    bool none_form = false;
    bool constant_form = false;
    bool writes_f = false;  // AF or MF destination
};

struct shifter_fields {
    unsigned sf = 0;
    unsigned xop = 0;
};

std::optional<computation_fields> alu_fields(const alu_operation& op, statement_report& report);
std::optional<computation_fields> bit_fields(const bit_operation& op, statement_report& report);
std::optional<computation_fields> mac_fields(const mac_operation& op, statement_report& report);
std::optional<shifter_fields> shift_fields(const shift_operation& op, statement_report& report);

// One statement of each kind.
encoded_instruction encode_statement(const computation& statement, statement_report& report);
encoded_instruction encode_statement(const multifunction& statement, statement_report& report);
encoded_instruction encode_statement(const register_move& statement, statement_report& report);
encoded_instruction encode_statement(const load_immediate& statement, statement_report& report);
encoded_instruction encode_statement(const direct_memory& statement, statement_report& report);
encoded_instruction encode_statement(const io_access& statement, statement_report& report);
encoded_instruction encode_statement(const store_immediate& statement, statement_report& report);
encoded_instruction encode_statement(const modify_address& statement, statement_report& report);
encoded_instruction encode_statement(const jump_or_call& statement, statement_report& report);
encoded_instruction encode_statement(const indirect_jump_or_call& statement, statement_report& report);
encoded_instruction encode_statement(const return_from& statement, statement_report& report);
encoded_instruction encode_statement(const trap& statement, statement_report& report);
encoded_instruction encode_statement(const do_loop& statement, statement_report& report);
encoded_instruction encode_statement(const flag_in_branch& statement, statement_report& report);
encoded_instruction encode_statement(const flag_out& statement, statement_report& report);
encoded_instruction encode_statement(const idle& statement, statement_report& report);
encoded_instruction encode_statement(const stack_control& statement, statement_report& report);
encoded_instruction encode_statement(const mode_control& statement, statement_report& report);
encoded_instruction encode_statement(const interrupt_control& statement, statement_report& report);
encoded_instruction encode_statement(const no_operation& statement, statement_report& report);
encoded_instruction encode_statement(const set_data& statement, statement_report& report);

// The IF condition of a statement (TRUE without IF); message 11 for a
// condition IF does not take.
std::optional<unsigned> condition_field(const std::optional<dsp_condition>& when, statement_report& report);

// A code target or direct data address: a constant from 0 to 16383 (message
// 70), or a reference.
bool take_address(const value_operand& operand, encoded_instruction& out, statement_report& report);

}  // namespace encoder_parts

}  // namespace kcore
