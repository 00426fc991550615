#pragma once

#include <string>

#include "khex/prom_image.hpp"

namespace khex {

// Intel HEX: data records of at most 16 bytes that never cross a 64 KB
// boundary, an extended linear address record (type 04) before the first
// record of every 64 KB segment but segment 0 at the start, and the end
// record. Each record's checksum is the two's complement of the sum of its
// bytes.
std::string intel_hex(const prom_image& prom);

// Motorola S-records: an S0 header holding name, data records of at most 16
// bytes with 2, 3 or 4 address bytes (S1, S2, S3) as the highest address
// needs, and the matching end record (S9, S8, S7) with address 0. Each
// record's checksum is the ones' complement of the sum of its count,
// address and data bytes.
std::string s_records(const prom_image& prom, const std::string& name);

// The bytes from the lowest address to the highest, gaps filled with 0.
std::string raw_binary(const prom_image& prom);

}  // namespace khex
