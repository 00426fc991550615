#pragma once

// What the encoder tests share: the processor switches, operand builders,
// the word as text, and the row tables of words and rejections.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "kcore/encoder.hpp"
#include "common/format.hpp"

namespace kcore_test {

using namespace kcore;

inline constexpr processor_class no_switch{};
inline constexpr processor_class switch_5601{true, false};
inline constexpr processor_class switch_5611{true, true};

inline std::string hex(std::uint32_t word) { return vsx::format_text("0x%06X", word); }

inline value_operand number(std::int32_t value) { return {value, false, std::nullopt}; }
inline value_operand length(std::int32_t value) { return {value, true, std::nullopt}; }
inline value_operand named(std::int32_t symbol, std::int32_t offset = 0) {
    return {0, false, operand_reference{symbol, offset}};
}

// Messages by their catalogue number, as the tables write them.
inline unsigned message_number(msg id) { return static_cast<unsigned>(id); }
inline std::vector<unsigned> message_numbers(const std::vector<msg>& ids) {
    std::vector<unsigned> numbers;
    for (msg id : ids) numbers.push_back(message_number(id));
    return numbers;
}

// A row names the statement's type: a computation table writes its rows
// as computations.
template <class Statement>
struct basic_word_row {
    const char* written;
    Statement instruction;
    std::uint32_t word;
    unsigned check_class = 0;
};
using word_row = basic_word_row<decoded_instruction>;

// What a word table checks besides the word.
struct word_checks {
    bool no_warnings = true;   // no warning may come with the word
    bool check_class = false;  // the semantic check class must be the row's
};

template <class Statement = decoded_instruction>
void expect_words(std::initializer_list<basic_word_row<std::type_identity_t<Statement>>> rows, const processor_class& processor,
                         word_checks checks) {
    for (const basic_word_row<Statement>& row : rows) {
        const encode_result r = encode(row.instruction, processor);
        ASSERT_TRUE(r.ok()) << row.written << ": message " << message_number(r.error->message);
        EXPECT_EQ(hex(emitted_word(r.instruction)), hex(row.word)) << row.written;
        if (checks.check_class) {
            EXPECT_EQ(r.instruction.check_class, row.check_class) << row.written;
        }
        if (checks.no_warnings) {
            EXPECT_TRUE(r.warnings.empty()) << row.written;
        }
    }
}

template <class Statement>
struct basic_rejection_row {
    const char* written;
    Statement instruction;
    unsigned message;
    operand_slot slot = operand_slot::statement;
    std::size_t part = 0;
};
using rejection_row = basic_rejection_row<decoded_instruction>;

template <class Statement = decoded_instruction>
void expect_rejections(std::initializer_list<basic_rejection_row<std::type_identity_t<Statement>>> rows, const processor_class& processor) {
    for (const basic_rejection_row<Statement>& row : rows) {
        const encode_result r = encode(row.instruction, processor);
        ASSERT_FALSE(r.ok()) << row.written;
        EXPECT_EQ(message_number(r.error->message), row.message) << row.written;
        EXPECT_EQ(r.error->slot, row.slot) << row.written;
        EXPECT_EQ(r.error->part, row.part) << row.written;
    }
}

}  // namespace kcore_test
