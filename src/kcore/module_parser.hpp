#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kcore/assembler_context.hpp"
#include "kcore/instruction.hpp"
#include "kcore/scanner.hpp"
#include "kcore/statement.hpp"

namespace kcore {

// The recursive-descent parser of one module. Every record is written as
// its statement is recognised; after a reported error parsing resumes
// behind the next ";".
class module_parser {
public:
    module_parser(assembler_context& ctx, scanner& source);

    // The whole module, from the first token to the end of the input.
    void parse_module();

    // A constant expression starting at the current token. When the current
    // token starts no operand, missing_operand is reported.
    bool expression(std::int32_t& value, msg missing_operand);
    void warn_if_cut(std::int32_t value, unsigned bits);

    // An operand that refers to a symbol: "^name", "%name", "~name" or
    // "PAGE name", each name with an optional offset, at the current token.
    // Gives the constant the operand stands for, or the reference to the
    // symbol with its offset, in out (a fresh operand). fourteen_bit: a
    // length must be below 16384. False after a grammar error.
    bool symbol_operand(bool fourteen_bit, value_operand& out);

    // Moves to the next token (used to start the parser by hand in tests).
    // Every token passes here: inline, with the rare look-ahead out of line.
    void advance() {
        if (have_ahead_)
            take_ahead();
        else
            source_.next(cur_);
    }
    const token& current() const { return cur_; }

private:
    assembler_context& ctx_;
    scanner& source_;
    token cur_;
    token ahead_;
    bool have_ahead_ = false;
    bool module_ended_ = false;
    bool statements_required_ = false;  // ".PAGE;" or a segment declaration came first
    bool had_statement_ = false;

    enum class expr_op : std::uint8_t { paren, neg, bit_not, mul, div, mod, add, sub, shl, shr, bit_and, bit_xor, bit_or };
    std::vector<expr_op> ops_;
    std::vector<std::int32_t> values_;
    std::vector<slot_text> slot_texts_;  // the instruction parser's, reused
    std::vector<multifunction_part> spare_parts_;  // a multifunction statement's parts, reused
    // The last expression's value is its exact value: no constant of it
    // and no step of its arithmetic went past 32 bits.
    bool expression_exact_ = true;

    // Tokens.
    void take_ahead();
    const token& peek();
    bool is(int cls) const { return cur_.cls == cls; }
    void error(msg id) { report_token(id); }
    void report_token(msg id);
    void report_name(msg id, symbol_id sym);
    void recover();
    // The statement's ";"; an instruction statement hands over what it
    // built, which is emitted there.
    void finish_statement(const std::optional<instruction_state>& instruction = std::nullopt);

    // Module structure (module_parser.cpp).
    void prelude();
    bool segment_declaration(bool program_memory);
    void header();
    bool module_qualifiers(module_header& h, std::string& segment);
    bool qualifier_equals();
    void statement();
    void define_label(symbol_id sym);
    bool segment_name(std::string& name);

    // Directives (directives.cpp).
    // A directive; ".SETDATA" sets the instruction word it makes.
    bool directive(std::optional<instruction_state>& instruction);
    bool var_directive();
    bool port_directive();
    bool name_list_directive(int kind);
    bool external_directive();
    bool init_directive(bool wide);
    bool init_value();
    bool listing_control();
    void circular_base_check(std::int32_t address, std::int32_t size);

    // Operands (parse_operands.cpp). Each gives what it read, or nothing
    // after a grammar error; those that take an out parameter fill it (a
    // fresh one) in place and give false after a grammar error.
    struct target {
        std::optional<symbol_id> name;  // empty for a constant
        std::int32_t value = 0;         // the constant, or the name's offset
    };
    std::optional<std::int32_t> offset();
    std::optional<symbol_id> name_operand(msg id);
    bool target_operand(target& t);
    bool code_target(value_operand& out);
    bool do_target(value_operand& out);
    bool address_in_range(std::int32_t value);

    // Instruction statements (instruction_parser.cpp and the parse_*.cpp
    // files of instruction_parser.hpp).
    std::optional<instruction_state> instruction_statement();
    friend class instruction_parser;

    // Expressions (expression.cpp).
    static expr_op binary_operator(int cls);
    void reduce_top();
    int precedence(expr_op op) const;
};

}  // namespace kcore
