/*
 * Turns tokens back into text: numbers and constants from their value and radix, placeholder 3 as
 * "%3", strings without their brackets.
 */
#include "kmac/token.hpp"

#include "common/format.hpp"

namespace kmac {

std::string printed_form(const token& t) {
    switch (t.kind) {
        case token_kind::number:
        case token_kind::constant: return printed_number(t.value, t.base);
        case token_kind::placeholder: return vsx::format_text("%%%ld", static_cast<long>(t.value));
        default: return t.text;
    }
}

// "<ab>" gives "ab"; a text too short for two brackets gives an empty string.
std::string string_contents(const token& t) {
    if (t.text.size() < 2) return {};
    return t.text.substr(1, t.text.size() - 2);
}

}  // namespace kmac
