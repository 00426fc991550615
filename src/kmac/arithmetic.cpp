#include "kmac/arithmetic.hpp"

#include <array>
#include <charconv>

namespace kmac {

std::string printed_number(std::int32_t value, radix base) {
    // The values are 32 bits wide however wide long is here: "0x%lx" of the
    // bits, "O#%lo" of the bits, "%ld" of the value, written without printf
    // (it is called for every number of the input).
    auto bits = static_cast<std::uint32_t>(value);
    std::string out;
    std::array<char, 16> digits{};
    std::to_chars_result end{};
    switch (base) {
        case radix::hexadecimal:
            out = "0x";
            end = std::to_chars(digits.data(), digits.data() + digits.size(), bits, 16);
            break;
        case radix::octal:
            out = "O#";
            end = std::to_chars(digits.data(), digits.data() + digits.size(), bits, 8);
            break;
        case radix::decimal: end = std::to_chars(digits.data(), digits.data() + digits.size(), value); break;
    }
    out.append(digits.data(), end.ptr);
    return out;
}

}  // namespace kmac
