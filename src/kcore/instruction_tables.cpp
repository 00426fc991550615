#include "kcore/instruction_tables.hpp"

#include <algorithm>

namespace kcore {

namespace {

// The row of a table whose key member is key; the first row when none is
// (every key has a row).
template <class Row, std::size_t N, class Key>
const Row& row_of(const Row (&table)[N], Key Row::*member, Key key) {
    for (const Row& row : table)
        if (row.*member == key) return row;
    return table[0];
}

}  // namespace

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
