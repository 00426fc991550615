#pragma once

// The check of a finished multifunction word before it is emitted: a transfer
// that loads the register the computation writes, and the two orders in which
// a transfer and a computation see each other's old values.

#include "kcore/encoder.hpp"

namespace kcore {

enum class semantic_outcome {
    passes,
    register_access_inferred,  // warning 1: the word is still emitted
    result_contention,         // message 2: the word is not emitted
    illegal_multifunction,     // message 36: NONE in a checked word
};

// Words of class 0 always pass; the caller skips the check with -s.
semantic_outcome check_semantics(const encoded_instruction& instruction);

// The catalogue number of an outcome; 0 for passes.
msg semantic_message(semantic_outcome outcome);

}  // namespace kcore
