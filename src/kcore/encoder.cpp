/*
 * Turns one decoded instruction into its word, with the warnings and the error found on the way.
 * encode_into resets the output, lets std::visit pick the encode_statement overload for the
 * statement's type, and then collects the messages; encode wraps this for callers who want one
 * result. The statement_report lives for one call, and its first rejection closes it to later
 * warnings and errors.
 */
#include "kcore/encoder_parts.hpp"

namespace kcore {

namespace encoder_parts {

void statement_report::warn(msg message) {
    if (!failed()) warnings_.push_back(message);
}

void statement_report::warn_unless_5601() {
    if (!processor_.class_5601) warn(msg::class_5601_only);
}

void statement_report::warn_if_cut() {
    if (processor_.warn_truncation) warn(msg::constant_truncated);
}

void statement_report::warn_unless_5611() {
    if (!processor_.class_5611) warn(msg::class_5611_only);
}

bool statement_report::reject(msg message, operand_slot slot) {
    // The part stored is the one current at this moment, so set_part has to be called before the
    // check that may fail. The constant false lets callers return the call directly.
    if (!failed()) error_ = rejection{message, slot, part_};
    return false;
}

bool take_address(const value_operand& operand, encoded_instruction& out, statement_report& report) {
    if (operand.reference) {
        out.reference = operand.reference;
        return true;
    }
    constexpr std::int32_t highest = 16383;
    // Both checks have the same range, 0 to 16383, and differ in the message: 16384 is an illegal
    // length if written as one, otherwise an illegal address.
    if (operand.length && (operand.value < 0 || operand.value > highest))
        return report.reject(msg::illegal_length, operand_slot::value);
    if (operand.value < 0 || operand.value > highest)
        return report.reject(msg::illegal_address, operand_slot::value);
    out.address_field =
        pending_field<layouts::direct_memory, word_field::address>(static_cast<std::uint32_t>(operand.value));
    return true;
}

}  // namespace encoder_parts

encode_messages encode_into(const decoded_instruction& instruction, const processor_class& processor,
                            encoded_instruction& out) {
    // The overloads set only the members they need, so a reused output would otherwise keep an old
    // reference or address.
    out = encoded_instruction{};
    encoder_parts::statement_report report(processor);
    const bool encoded = std::visit(
        [&](const auto& statement) { return encoder_parts::encode_statement(statement, out, report); }, instruction);
    encode_messages messages{report.take_warnings(), report.error()};
    // A refused statement emits nothing; its word is left empty.
    if (!encoded || messages.error) out = encoded_instruction{};
    return messages;
}

encode_result encode(const decoded_instruction& instruction, const processor_class& processor) {
    // The word is built in the result itself, not copied there.
    encode_result result;
    encode_messages messages = encode_into(instruction, processor, result.instruction);
    result.warnings = std::move(messages.warnings);
    result.error = messages.error;
    return result;
}

}  // namespace kcore
