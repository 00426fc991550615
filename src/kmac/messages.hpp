#pragma once

namespace kmac {

// Numbers of kmac's message catalogue. The numbered texts of the grammar and
// the usage keep their published numbers; the texts from 100 on are the ones
// the program writes out directly.
enum class message_id : unsigned {
    expecting_identifier = 5,
    expecting_right_paren = 6,
    expecting_place_holder = 7,
    expecting_endmacro = 8,
    expecting_equals = 9,
    expecting_integer = 10,
    expecting_filename = 11,
    expecting_semicolon = 12,
    trying_to_redefine = 13,
    place_holder_out_of_range = 14,
    not_enough_arguments = 15,
    too_many_arguments = 16,
    expecting_macro_argument = 17,
    usage_command = 19,
    usage_case = 20,
    usage_listing = 21,
    usage_include = 22,
    usage_include_level = 23,
    usage_macro = 24,
    usage_macro_level = 25,
    usage_preprocess = 26,
    usage_semantic = 27,
    usage_output = 38,
    endmacro_outside_definition = 39,
    local_outside_definition = 40,
    expansion_too_deep = 41,
    cannot_read_input = 101,
    error_in_app = 102,
    cannot_write_output = 103,
    out_of_memory = 104,
    out_of_expression_memory = 105,
    divide_by_zero = 106,
    expecting_first_place_holder = 107,
    expecting_place_holder_number = 108,
    cannot_open_include = 109,
};

}  // namespace kmac
