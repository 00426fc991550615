#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/program_exit.hpp"
#include "klink/messages.hpp"

namespace klink {

struct link_context;

// One argument of a message text: a number or a string.
struct message_arg {
    template <typename integer, std::enable_if_t<std::is_integral_v<integer>, int> = 0>
    message_arg(integer value) : is_text(false), number(static_cast<long long>(value)) {}
    message_arg(std::string_view value) : is_text(true), text(value) {}
    message_arg(const std::string& value) : is_text(true), text(value) {}
    message_arg(const char* value) : is_text(true), text(value ? value : "") {}

    bool is_text;
    long long number = 0;
    std::string text;
};

using message_args = std::initializer_list<message_arg>;

// Thrown by a fatal message (and by phases that find link_error set where the
// link must end); the driver catches it and runs end_link.
struct link_abort {};

// Thrown by internal_error once the fault is on the output: the driver
// removes the link's outputs and the program ends with status 2.
struct internal_fault : vsx::program_exit {};

// Expands a printf-style format with its arguments, conversion by
// conversion: an argument of the wrong kind, or a missing one, prints
// nothing, so a text can never read what it was not given.
std::string format_message(std::string_view format, message_args args);

// The message line "klink: <display name>, <text>" on the link's output,
// copied into the open map file while the link has no error; a fatal
// message sets link_error and throws link_abort. The first form reports at
// the message's own severity, the second at the one the call names.
void report(link_context& ctx, msg id, message_args args = {});
void report(link_context& ctx, severity level, msg id, message_args args = {});

// The same with the place the message is about, for the GNU style: a file
// and its line (0: none known), and text added after the message there.
void report_at(link_context& ctx, std::string_view path, long line, msg id, message_args args = {},
               std::string_view tail = {});

// A file that breaks the rules of its format: "file %s is damaged or
// truncated at line %d", fatal.
[[noreturn]] void report_damaged(link_context& ctx, const std::string& file, long line);

// The same for the few texts of the linker that have no catalogue number.
void report_text(link_context& ctx, severity level, std::string_view format, message_args args = {});

// A stop that skips the end of the link: the text on the error stream, after
// what the output holds so far, and exit status -1.
[[noreturn]] void stop_program(link_context& ctx, const std::string& text);

// The stop for a file list that already holds its limit of files.
[[noreturn]] void stop_with_too_many_files(link_context& ctx, std::size_t limit);

// A fault of the linker itself: "calling broken software" and the detail on
// the output, then internal_fault.
[[noreturn]] void internal_error(link_context& ctx, std::string_view detail);

// The catalogued lines of the -h summary, each printed bare.
void print_usage_lines(link_context& ctx, std::initializer_list<msg> ids);

}  // namespace klink
