#pragma once

#include <cstdint>

namespace kcore {

// Whether a value is held by a field of this many bits without being cut:
// as a two's-complement value or as an unsigned one (a 16-bit data field
// takes -32768 to 65535).
constexpr bool fits_field(std::int64_t value, unsigned bits) {
    const std::int64_t span = std::int64_t{1} << bits;
    return value >= -(span / 2) && value < span;
}

// The widths of the object files' fields that statements fill with a
// constant of their own.
constexpr unsigned data_field_bits = 16;    // immediate data of a load or store
constexpr unsigned size_field_bits = 16;    // ".VAR" buffer size, ".INIT" start index
constexpr unsigned word_field_bits = 24;    // ".SETDATA" word, ".INIT" value

}  // namespace kcore
