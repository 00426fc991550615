#pragma once

#include <optional>
#include <string>

namespace kasm {

// How a message is reported: an error or a warning goes out under its
// %PPERROR or %PPWARN header; a fatal, information or usage line is printed
// on its own.
enum class severity { error, warning, fatal, information, usage };

// Numbers of kasm's catalogued messages.
enum class msg : unsigned {
#define VSX_MESSAGE(name, number, kind, text) name = number,
#include "kasm/messages.def"
#undef VSX_MESSAGE
};

// The severity the table gives the message.
severity default_severity(msg id);

// The catalogued text with its line end; nothing for a number the
// catalogue does not hold.
std::optional<std::string> message_text(msg id);

// The usage lines after the banner, in order; the first takes the program name.
std::string usage_text(const std::string& program);

// Texts printed as written, outside the catalogue.
namespace text {
inline constexpr const char* tvn_dsp_unset = "TVN_DSP needs to be set\n";
inline constexpr const char* kmac_failed = "Error(s) found when invoking kmac.exe\n";
inline constexpr const char* kcore_failed = "Error(s) found when invoking kcore.exe\n";
inline constexpr const char* not_allowed_to_undefine = "not allowed to undefine %s";
inline constexpr const char* macro_not_defined = "macro %s not currently defined - 0 assumed\n";
inline constexpr const char* ill_formed = "Ill-formed expression";
inline constexpr const char* bad_query = "Bad query";
inline constexpr const char* bad_factor = "Bad factor";
inline constexpr const char* bad_character_constant = "Illegal character constant";
inline constexpr const char* include_stack_overflow = "#include stack overflow (impossible)";
inline constexpr const char* stack_underflow = "Stack underflow!";
inline constexpr const char* invalid_bkt_map = "Invalid call to bkt_map()";
}  // namespace text

}  // namespace kasm
