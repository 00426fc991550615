#include "kmac/arithmetic.hpp"

#include "common/format.hpp"

namespace kmac {

std::string printed_number(std::int32_t value, radix base) {
    // The values are 32 bits wide however wide long is here.
    auto bits = static_cast<std::uint32_t>(value);
    switch (base) {
        case radix::hexadecimal: return vsx::format_text("0x%lx", static_cast<unsigned long>(bits));
        case radix::octal: return vsx::format_text("O#%lo", static_cast<unsigned long>(bits));
        case radix::decimal: break;
    }
    return vsx::format_text("%ld", static_cast<long>(value));
}

}  // namespace kmac
