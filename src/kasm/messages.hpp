#pragma once

#include <optional>
#include <string>

namespace kasm {

// Numbers of kasm's catalogued messages.
enum class msg : unsigned {
    illegal_directive = 1,
    unterminated_if = 2,
    unmatched_pragma = 3,
    if_depth = 4,
    elif_without_if = 5,
    else_without_if = 6,
    endif_without_if = 8,
    pragma_operand = 9,
    string_literal_expected = 10,
    digit_expected = 11,
    no_symbol = 13,
    illegal_argument_list = 14,
    include_depth = 15,
    file_delimiter = 16,
    file_specification = 17,
    no_input_file = 18,
    line_too_long = 19,
    arguments_missing = 20,
    unterminated_arguments = 21,
    argument_too_long = 22,
    argument_count = 23,
    paste_left_operand = 24,
    operator_needs_parameter = 25,
    stringize_needs_parameter = 26,
    expansion_limit = 27,
    no_memory = 29,
    endif_expected = 30,
    unterminated_string = 31,
    expected_paren = 33,
    include_path_given = 34,
    file_given = 35,
    cannot_redefine = 36,
    redefined = 37,
    nested_slash_comments = 39,
    nested_brace_comments = 40,
    filename_too_long = 42,
    failed_to_open = 43,
    preprocessor_errors = 44,
    include_open_failed = 51,
    cannot_continue = 55,
    usage_first = 58,
    def_nest = 72,
    expansion_length = 73,
    call_nesting = 74,
    double_comments = 78,
    unknown_switch = 80,
    type_for_usage = 81,
};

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
