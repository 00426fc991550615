#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kasm {

struct expression_value {
    bool ok = false;
    std::int32_t value = 0;
    const char* error = nullptr;  // the message when not ok
};

// Evaluates the expanded operand of #if/#elif. Every name still present is
// 0, after a call of undefined_name with it (cut to 32 characters).
expression_value evaluate_expression(std::string_view text,
                                     const std::function<void(const std::string&)>& undefined_name);

}  // namespace kasm
