#pragma once

// The encoder's parts, shared by its files (encoder.cpp, encode_alu.cpp,
// encode_move.cpp, encode_flow.cpp) and by no one else.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "kcore/encoder.hpp"
#include "kcore/field_range.hpp"

namespace kcore {

namespace encoder_parts {

// Collects the messages of one statement: warnings until the first error,
// nothing after it.
class statement_report {
public:
    explicit statement_report(const processor_class& processor) : processor_(processor) {}

    void warn(msg message);
    void warn_unless_5601();  // warning 108
    void warn_unless_5611();  // warning 109
    void warn_if_cut();       // the truncation warning, when asked for
    // Records the error (the first one only) and returns false.
    bool reject(msg message, operand_slot slot = operand_slot::statement);
    bool failed() const { return error_.has_value(); }
    void set_part(std::size_t part) { part_ = part; }

    // The messages, handed over once the statement is encoded.
    std::vector<msg> take_warnings() { return std::move(warnings_); }
    const std::optional<rejection>& error() const { return error_; }

private:
    const processor_class& processor_;
    std::vector<msg> warnings_;
    std::optional<rejection> error_;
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

// One statement of each kind, into out, which is empty on entry; false when
// the statement is refused (its word is then dropped).
bool encode_statement(const computation& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const multifunction& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const register_move& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const load_immediate& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const direct_memory& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const io_access& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const store_immediate& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const modify_address& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const jump_or_call& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const indirect_jump_or_call& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const return_from& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const trap& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const do_loop& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const flag_in_branch& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const flag_out& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const idle& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const stack_control& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const mode_control& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const interrupt_control& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const no_operation& statement, encoded_instruction& out, statement_report& report);
bool encode_statement(const set_data& statement, encoded_instruction& out, statement_report& report);

// The IF condition of a statement (TRUE without IF); message 11 for a
// condition IF does not take. Inline, so that the optional it gives stays in
// registers.
inline std::optional<unsigned> condition_field(const std::optional<dsp_condition>& when, statement_report& report) {
    if (!when) return cond_true;
    const std::optional<unsigned> code = cond_code(*when);
    if (!code) report.reject(msg::expecting_condition, operand_slot::condition);
    return code;
}

// A code target or direct data address: a constant from 0 to 16383 (message
// 70), or a reference.
bool take_address(const value_operand& operand, encoded_instruction& out, statement_report& report);

}  // namespace encoder_parts

}  // namespace kcore
