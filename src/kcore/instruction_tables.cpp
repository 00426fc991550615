#include "kcore/instruction_tables.hpp"

#include <algorithm>

namespace kcore {

namespace {

// Register numbers 12 and 13 of group 1, 12 to 15 of group 2 and 14 of group
// 3 name no register.
constexpr bool has_code(unsigned code) {
    const unsigned group = code >> 4;
    const unsigned number = code & 15u;
    switch (group) {
    case 0: return true;
    case 1: return number != 12 && number != 13;
    case 2: return number < 12;
    case 3: return number != 14;
    default: return false;
    }
}

// The row of a table whose key member is key; the first row when none is
// (every key has a row).
template <class Row, std::size_t N, class Key>
const Row& row_of(const Row (&table)[N], Key Row::*member, Key key) {
    for (const Row& row : table)
        if (row.*member == key) return row;
    return table[0];
}

}  // namespace

bool is_coded_register(dsp_register r) {
    const unsigned code = static_cast<unsigned>(r);
    return code < 64 && has_code(code);
}

bool is_data_register(dsp_register r) { return static_cast<unsigned>(r) < 16; }

bool is_system_register(dsp_register r) {
    return is_coded_register(r) && !is_data_register(r) && r != dsp_register::sstat &&
           r != dsp_register::toppcstack;
}

bool is_overlay_register(dsp_register r) {
    return r == dsp_register::pmovlay || r == dsp_register::dmovlay;
}

std::optional<unsigned> operand_code(std::span<const dsp_register> table, dsp_register r) {
    if (r == dsp_register::no_register) return std::nullopt;
    const auto found = std::find(table.begin(), table.end(), r);
    if (found == table.end()) return std::nullopt;
    return static_cast<unsigned>(found - table.begin());
}

namespace {

const condition_entry* condition_of(dsp_condition c) {
    for (const condition_entry& entry : condition_codes)
        if (entry.condition == c) return &entry;
    return nullptr;
}

}  // namespace

std::optional<unsigned> cond_code(dsp_condition c) {
    const condition_entry* entry = condition_of(c);
    if (entry == nullptr || entry->cond == no_condition_code) return std::nullopt;
    return entry->cond;
}

std::optional<unsigned> do_term_code(dsp_condition c) {
    const condition_entry* entry = condition_of(c);
    if (entry == nullptr || entry->term == no_condition_code) return std::nullopt;
    return entry->term;
}

const alu_form_entry& alu_form_of(alu_form form) {
    for (const alu_form_entry& entry : alu_forms)
        if (entry.form == form) return entry;
    return alu_forms[0];  // every form is in the table
}

const bit_operation_entry& bit_operation_of(bit_operation_kind kind) {
    for (const bit_operation_entry& entry : bit_operations)
        if (entry.kind == kind) return entry;
    return bit_operations[0];
}

unsigned mac_function_code(mac_operation_kind kind, data_format format) {
    const auto row = std::min<std::size_t>(static_cast<std::size_t>(kind), 2);
    const auto column = std::min<std::size_t>(static_cast<std::size_t>(format), 4);
    return mac_function_codes[row][column];
}

const shift_entry& shift_entry_of(shift_kind kind) { return row_of(shift_codes, &shift_entry::kind, kind); }

field_position flag_field(output_flag flag) { return row_of(flag_fields, &flag_entry::flag, flag).at; }

const stack_entry& stack_field(stack_operation operation) {
    return row_of(stack_fields, &stack_entry::operation, operation);
}

field_position mode_field(processor_mode mode) { return row_of(mode_fields, &mode_entry::mode, mode).at; }

}  // namespace kcore
