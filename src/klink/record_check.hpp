#pragma once

#include <cstddef>
#include <string_view>

namespace klink {

// The three files of a module, as far as their records are checked.
enum class record_file { object, code, init };

// A record line may hold fewer than this many characters before its line end.
inline constexpr std::size_t record_line_limit = 65533;

// Whether a record line (its line end turned into a blank) holds
// hexadecimal digits in every field that the linker reads as a number: at
// least one digit, and nothing else up to the blank that ends the field.
// Fields the linker does not read are not looked at.
bool record_numbers_are_hex(record_file file, std::string_view line);

// Whether every line of a module file's text passes record_numbers_are_hex,
// each line taken as the reader takes it (a carriage return before its line
// end dropped, the line end turned into a blank). A line too long for a
// record gives false: the reader deals with it.
bool text_numbers_are_hex(record_file file, std::string_view text);

// A module's text ends with its end record ("$m.o") and then a line that is
// "$" alone (blanks after it are allowed); a file ends after such a pair.
bool is_module_end(std::string_view line);
bool is_end_line(std::string_view line);

// Text that is hexadecimal digits only, at least one.
bool is_hex_text(std::string_view text);

// A line of blanks only, which changes nothing in a file.
bool is_blank_line(std::string_view line);

}  // namespace klink
