#pragma once

// The grammar of instruction statements, organised by the first tokens of a
// statement: a keyword (flow and control), IF, or a destination register
// (computations, moves, loads, memory accesses and their multifunction
// combinations). It builds the statement tree, hands it to the encoder, and
// reports each grammar error at the token where the grammar expects another.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kcore/encoder.hpp"
#include "kcore/instruction.hpp"
#include "kcore/module_parser.hpp"
#include "kcore/statement.hpp"

namespace kcore {

class instruction_parser {
public:
    // The texts vector is the module parser's, kept from statement to
    // statement so that its storage is reused.
    explicit instruction_parser(module_parser& parser) : p_(parser), ctx_(parser.ctx_), texts_(parser.slot_texts_) {
        texts_.clear();
    }

    // One instruction statement up to its ";", encoded. Nothing after a
    // grammar error.
    std::optional<instruction_state> statement();

private:
    // A part of a statement: one that may be joined with others by ",", or
    // a statement that stands alone.
    using piece = std::variant<multifunction_part, decoded_instruction>;
    using parsed = std::optional<decoded_instruction>;

    module_parser& p_;
    assembler_context& ctx_;
    std::vector<slot_text>& texts_;  // the token texts the encoder's messages quote
    std::size_t part_ = 0;
    bool conditional_ = false;                 // the statement began with IF
    bool after_transfer_ = false;              // a transfer came first in this statement
    std::optional<memory_space> missing_read_;  // the read the third part must be

    // Tokens and the steps every statement shares (instruction_parser.cpp).
    const token& cur() const { return p_.cur_; }
    bool is(int cls) const { return p_.is(cls); }
    void advance() { p_.advance(); }
    const token& peek() { return p_.peek(); }
    // Reports id at the current token; the statement is then skipped.
    std::nullopt_t fail(msg id);
    std::nullopt_t silent_fail();
    bool expect(int cls, msg id);
    void note(operand_slot slot) { texts_.push_back({part_, slot, cur().text}); }
    std::optional<dsp_register> register_operand(operand_slot slot, msg id);
    std::string_view text_of(const rejection& r) const;
    void finish(const decoded_instruction& instruction, instruction_state& state);
    parsed instruction();  // the statement by its first token

    // Program flow and control (parse_flow.cpp).
    parsed conditional();
    std::optional<dsp_condition> if_condition();
    parsed jump_statement(std::optional<dsp_condition> when);
    parsed do_loop_statement();
    parsed flag_in_statement(bool flag_in);
    parsed flag_out_statement(std::optional<dsp_condition> when);
    parsed idle_statement();
    parsed stack_statement();
    parsed mode_statement();
    parsed modify_statement();
    parsed divide_statement();

    // Parts and transfers (parse_move.cpp).
    parsed parts_statement();
    std::optional<piece> part(bool conditional);
    std::optional<piece> register_rhs(dsp_register destination);
    std::optional<piece> write_part();
    // The operands fill out (a fresh one) in place; false after a grammar
    // error.
    bool data_operand(bool fourteen_bit, value_operand& out);
    bool direct_address(value_operand& out);
    struct dm_operand {
        bool indexed = false;
        dsp_register index = dsp_register::i0;
        dsp_register modify = dsp_register::m0;
        value_operand address;
    };
    bool memory_operand(memory_space space, dm_operand& out);
    bool io_address(value_operand& out);

    // Computations (parse_alu.cpp).
    std::optional<piece> alu_rhs(dsp_register destination, bool data_allowed);
    std::optional<piece> alu_after_x(alu_operation op);
    std::optional<piece> alu_after_y(alu_operation op);
    std::optional<piece> alu_after_minus(alu_operation op, bool data_allowed);
    std::optional<piece> y_minus_x(alu_operation op);
    std::optional<piece> pass_rhs(alu_operation op);
    std::optional<piece> not_rhs(alu_operation op);
    std::optional<piece> bit_rhs(dsp_register destination);
    bool lone_register(alu_operation& op, alu_form y_form, alu_form x_form);
    bool y_operand(alu_operation& op, bool negative_allowed);
    bool carry_minus_one(alu_operation& op, alu_form with_carry);
    std::optional<alu_constant> constant_operand(bool negate);
    std::optional<piece> mac_rhs(dsp_register destination);
    std::optional<piece> mac_product(mac_operation op);
    std::optional<piece> shift_rhs();
    std::optional<piece> exp_rhs(bool adjust);
    std::optional<shift_half> shift_half_operand(bool hix);
};

// The register a register keyword names; AF, MF, MR and NONE included.
std::optional<dsp_register> register_of(const token& t);

}  // namespace kcore
