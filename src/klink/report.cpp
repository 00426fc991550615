/*
 * Expands message texts, writes them to the link's output and decides what each one does to the
 * link. The reporting functions format first and then go through print_line, which picks the
 * style, throws link_abort for a fatal message, copies others to the open map file and applies the
 * fatal_warnings option. ctx.link_error is the state shared with the rest of the link: once it is
 * set, no more messages are copied to the map. stop_program goes around print_line, writes
 * straight to the error stream and throws program_exit.
 */
#include "klink/report.hpp"

#include <cstdio>
#include <optional>

#include "common/diagnostics_style.hpp"

#include "common/format.hpp"
#include "common/program_exit.hpp"
#include "klink/link_context.hpp"

namespace klink {
namespace {

bool is_flag_char(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Formats one conversion (its whole text, "%04.4lX") with one argument.
std::string convert(const std::string& conversion_text, char conversion, int longs, const message_arg* arg) {
    // A missing argument, like one of the wrong kind below, gives an empty text before any
    // formatting is tried, because printf-style formatting cannot check what it is handed.
    if (!arg) return {};
    switch (conversion) {
    case 's':
        if (!arg->is_text) return {};
        return vsx::format_text(conversion_text.c_str(), arg->text.c_str());
    case 'd':
    case 'i':
    case 'c':
        if (arg->is_text) return {};
        // The number is held as a long long, so it is narrowed to the type the l letters ask for:
        // "%d" gets an int, "%ld" a long and "%lld" a long long. A size that disagrees with the
        // format would be undefined behaviour.
        if (longs == 0) return vsx::format_text(conversion_text.c_str(), static_cast<int>(arg->number));
        if (longs == 1) return vsx::format_text(conversion_text.c_str(), static_cast<long>(arg->number));
        return vsx::format_text(conversion_text.c_str(), arg->number);
    case 'x':
    case 'X':
    case 'u':
    case 'o':
        if (arg->is_text) return {};
        // The unsigned cast keeps the low bits of a negative number: with a 32-bit int, -1 printed
        // by "%x" gives ffffffff.
        if (longs == 0) return vsx::format_text(conversion_text.c_str(), static_cast<unsigned>(arg->number));
        if (longs == 1) return vsx::format_text(conversion_text.c_str(), static_cast<unsigned long>(arg->number));
        return vsx::format_text(conversion_text.c_str(), static_cast<unsigned long long>(arg->number));
    default:
        return {};
    }
}

// What a message is to an editor or a build: the messages that fail the
// link are errors; progress lines, the details that follow a placement
// failure and the steps of a path lookup that goes on are notes; the rest
// are warnings, which --fatal-warnings makes fail the link.
vsx::gnu_severity class_of(std::optional<msg> id, severity level) {
    // The level is looked at before the id, so a catalogue message reported as fatal is an error,
    // and one reported as information a note, whatever the lists below say.
    if (level == severity::fatal) return vsx::gnu_severity::error;
    if (level == severity::information) return vsx::gnu_severity::note;
    if (!id) return vsx::gnu_severity::warning;
    switch (*id) {
    case msg::unresolved_reference:
    case msg::duplicate_module:
    case msg::global_in_two_modules:
    case msg::cannot_place:
    case msg::missing_from_symbol_table:
    case msg::inconsistent_declaration:
    case msg::offset_out_of_range:
    case msg::symbol_not_found:
    case msg::link_errors:
    case msg::needs_file_argument:
        return vsx::gnu_severity::error;
    case msg::trying_library:
    case msg::searching_library:
    case msg::using_library:
    case msg::no_ram_available:
    case msg::no_rom_available:
    case msg::contention_at:
    case msg::not_enough_left:
    case msg::requires_words:
    case msg::requires_words_of_segment:
    case msg::at_address:
    case msg::for_boot_page:
    case msg::check_architecture:
    case msg::library_path_not_in_registry:
    case msg::library_path_not_in_variable:
    case msg::math_path_not_in_registry:
    case msg::header_path_not_in_registry:
    case msg::standard_path_not_in_registry:
    case msg::standard_path_not_in_variable:
        return vsx::gnu_severity::note;
    default:
        return vsx::gnu_severity::warning;
    }
}

struct message_place {
    std::string_view path;  // empty: the program
    long line = 0;
    std::string_view tail;  // added to the text in the GNU style
};

// The line is written before the throw, so a fatal message is seen but does not reach the map
// file. A message classed as an error does not set link_error here unless its level is fatal;
// callers such as check_modules set it themselves.
void print_line(link_context& ctx, severity level, std::optional<msg> id, const std::string& text,
                const message_place& place = {}) {
    vsx::gnu_severity kind = class_of(id, level);
    if (ctx.options.style == vsx::diagnostics_style::gnu) {
        // Line ends and blanks are cut from the end and blanks from the start, so the tail joins
        // the text directly: "  abc\n" with the tail " (x)" becomes "abc (x)".
        std::string body = text;
        while (!body.empty() && (body.back() == '\n' || body.back() == ' ')) body.pop_back();
        std::size_t start = body.find_first_not_of(' ');
        body = (start == std::string::npos ? std::string() : body.substr(start)) + std::string(place.tail);
        // What the output has buffered goes out first, so the two streams keep their order when
        // both end up in the same place.
        std::fflush(ctx.out);
        std::fputs(vsx::gnu_message(place.path.empty() ? "klink" : place.path, place.line, 0, kind, body).c_str(),
                   ctx.err);
    } else {
        vsx::print_to(ctx.out, "klink: %s, %s", ctx.names.display.c_str(), text.c_str());
    }
    if (level == severity::fatal) {
        ctx.link_error = true;
        throw link_abort{};
    }
    if (!ctx.link_error && ctx.settings.map && ctx.map_file && ctx.map_file->stream())
        vsx::print_to(ctx.map_file->stream(), "56XXlnk: %s, %s", ctx.names.display.c_str(), text.c_str());
    // This comes after the map copy, so the warning that turns the link into a failure can still
    // be read in the map.
    if (kind == vsx::gnu_severity::warning && ctx.options.fatal_warnings) ctx.link_error = true;
}

}  // namespace

std::string format_message(std::string_view format, message_args args) {
    std::string result;
    const message_arg* next = args.begin();
    // Hands out the arguments in order, then nullptr once they run out, which convert turns into
    // an empty text.
    auto take = [&]() -> const message_arg* { return next == args.end() ? nullptr : next++; };
    std::size_t at = 0;
    while (at < format.size()) {
        char c = format[at];
        if (c != '%') {
            result += c;
            ++at;
            continue;
        }
        // From here one conversion is scanned piece by piece. In "%04.4lX" the flag loop takes 0,
        // the digit loop 4, the precision step ".4", the l loop sets longs to 1, and X is the
        // conversion letter.
        std::size_t begin = at++;
        if (at < format.size() && format[at] == '%') {
            result += '%';
            ++at;
            continue;
        }
        while (at < format.size() && is_flag_char(format[at])) ++at;
        while (at < format.size() && is_digit(format[at])) ++at;
        if (at < format.size() && format[at] == '.') {
            ++at;
            while (at < format.size() && is_digit(format[at])) ++at;
        }
        int longs = 0;
        while (at < format.size() && format[at] == 'l') {
            ++longs;
            ++at;
        }
        // A conversion cut short by the end of the format prints nothing.
        if (at >= format.size()) break;
        char conversion = format[at++];
        std::string conversion_text(format.substr(begin, at - begin));
        // Widths and precisions of the texts are small; keep any stray one harmless.
        if (conversion_text.size() > 12) conversion_text = std::string("%") + (longs ? std::string(static_cast<std::size_t>(longs), 'l') : "") + conversion;
        // An argument is used up even when convert prints nothing for it, so the conversions after
        // it still get their own arguments.
        result += convert(conversion_text, conversion, longs, take());
    }
    return result;
}

void report(link_context& ctx, msg id, message_args args) {
    print_line(ctx, default_severity(id), id, format_message(message_text(id), args));
}

void report(link_context& ctx, severity level, msg id, message_args args) {
    print_line(ctx, level, id, format_message(message_text(id), args));
}

void report_at(link_context& ctx, std::string_view path, long line, msg id, message_args args, std::string_view tail) {
    print_line(ctx, default_severity(id), id, format_message(message_text(id), args), message_place{path, line, tail});
}

void report_damaged(link_context& ctx, const std::string& file, long line) {
    report_at(ctx, file, line, msg::file_damaged, {file, line});
    // Keeps the [[noreturn]] promise whatever severity the catalogue gives the message.
    throw link_abort{};
}

void report_text(link_context& ctx, severity level, std::string_view format, message_args args) {
    print_line(ctx, level, std::nullopt, format_message(format, args));
}

void stop_program(link_context& ctx, const std::string& text) {
    std::fflush(ctx.out);
    std::fputs(text.c_str(), ctx.err);
    throw vsx::program_exit{-1};
}

void stop_with_too_many_files(link_context& ctx, std::size_t limit) {
    stop_program(ctx, vsx::format_text("FATAL ERROR - too many files to link; max = %d per group\n",
                                       static_cast<int>(limit)));
}

void internal_error(link_context& ctx, std::string_view detail) {
    report(ctx, msg::broken_software);
    vsx::print_to(ctx.out, "\nlnk: %s, s/w error:", ctx.names.display.c_str());
    // The detail is a view that need not end in a zero byte, so it is written by its length.
    std::fwrite(detail.data(), 1, detail.size(), ctx.out);
    std::fflush(ctx.out);
    throw internal_fault{{2}};
}

void print_usage_lines(link_context& ctx, std::initializer_list<msg> ids) {
    // Formatting with no arguments still matters: it turns "%%" into a single percent sign.
    for (msg id : ids) std::fputs(format_message(message_text(id), {}).c_str(), ctx.out);
}

}  // namespace klink
