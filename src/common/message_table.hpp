#pragma once

#include <span>
#include <stdexcept>
#include <vector>

#include "common/message_catalogue.hpp"

namespace vsx {

// One line of a program's messages.def: the name's number, how the program
// reports it, and its text. Each program expands its table into an array of
// these with its own id and severity enums.
template <typename Id, typename Kind>
struct message_row {
    Id id;
    Kind kind;
    const char* text;
};

// The row of id in a table; nothing when the table does not hold it.
template <typename Row>
const Row* find_message_row(std::span<const Row> rows, decltype(Row::id) id) {
    for (const Row& row : rows)
        if (row.id == id) return &row;
    return nullptr;
}

// The row of id, for tables that hold every id their enum names: a missing
// row is a fault of the program itself.
template <typename Row>
const Row& message_row_of(std::span<const Row> rows, decltype(Row::id) id) {
    if (const Row* row = find_message_row(rows, id)) return *row;
    throw std::logic_error("message missing from the catalogue");
}

// The numbers and texts of a table, in its order, for a message_catalogue.
template <typename Row>
std::vector<message_entry> catalogue_entries(std::span<const Row> rows) {
    std::vector<message_entry> entries;
    entries.reserve(rows.size());
    for (const Row& row : rows) entries.push_back({static_cast<unsigned>(row.id), row.text});
    return entries;
}

}  // namespace vsx
