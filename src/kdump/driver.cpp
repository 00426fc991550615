/*
 * Takes the command line through to the finished output: options are parsed first, then each input
 * is read whole, recognised by its opening bytes and handed to the matching reader. The result is
 * either a dump of all files, gathered in one string, or a single picture written to a file of its
 * own. Errors travel as exceptions up to the entry function, which reports them and picks the exit
 * status.
 */
#include "kdump/driver.hpp"

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "common/banner.hpp"
#include "common/output_file.hpp"
#include "common/text_input.hpp"
#include "kdump/architecture_file.hpp"
#include "kdump/image_dump.hpp"
#include "kdump/library_dump.hpp"
#include "kdump/memory_picture.hpp"
#include "kdump/object_records.hpp"
#include "kdump/report.hpp"
#include "kdump/symbol_file.hpp"
#include "khex/report.hpp"
#include "klib/report.hpp"

namespace kdump {
namespace {

struct options {
    bool json = false;
    std::optional<std::string> symbols;
    std::optional<std::string> svg;           // the memory picture's file
    std::optional<std::string> architecture;  // -a, for the picture
    std::vector<std::string> files;
};

// Scans the arguments after the program name. A repeated -s, -a or --svg replaces the earlier
// value, while file names add up in the order given.
options parse_options(const std::vector<std::string>& args) {
    options opts;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help takes the same path as a usage error; run tells the two apart by the number of
        // arguments.
        if (arg == "-h" || arg == "--help") {
            fail(message::usage);
        } else if (arg == "--json") {
            opts.json = true;
        } else if (arg == "-s" || arg == "-a" || arg == "--svg") {
            // The next argument is taken as the value even if it begins with a dash, and ++i keeps
            // it from being read again as a file.
            if (i + 1 >= args.size()) fail(message::missing_value, {arg});
            (arg == "-s" ? opts.symbols : arg == "-a" ? opts.architecture : opts.svg) = args[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            // A lone "-" lands here too, so it does not stand for standard input.
            fail(message::unknown_option, {arg});
        } else {
            opts.files.push_back(arg);
        }
    }
    // Must come before the test for files, or a bare call would be answered with no_input instead
    // of the usage text.
    if (args.size() < 2) fail(message::usage);
    if (opts.files.empty()) fail(message::no_input);
    // The picture needs both --svg and -a, and exactly one file; draw_picture relies on this when
    // it dereferences both options and takes the first file.
    if ((opts.svg || opts.architecture) && (!opts.svg || !opts.architecture || opts.files.size() != 1))
        fail(message::svg_needs);
    return opts;
}

std::string read_file(const std::string& path) {
    vsx::file_text file = vsx::read_file_text(path);
    if (!file.failure.empty()) fail(message::cannot_read, {path, file.failure});
    return std::move(file.text);
}

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A library starts with an index entry: a name, " T " and a decimal offset.
bool looks_like_library(std::string_view text) {
    // Without a newline the whole text counts as the first line. For "sin T 120\r" the blank is at
    // 3, " T " matches, and "120" is left once the carriage return is trimmed.
    std::string_view line = text.substr(0, text.find('\n'));
    std::size_t blank = line.find(' ');
    if (blank == 0 || blank == std::string_view::npos || line.substr(blank, 3) != " T ") return false;
    std::string_view number = line.substr(blank + 3);
    while (!number.empty() && (number.back() == ' ' || number.back() == '\r')) number.remove_suffix(1);
    return !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
}

// The fixed opening marks are tested before the looser library test, which only judges the shape
// of the first line. The names are used for images alone.
section dump_file(const std::string& path, const address_names& names) {
    std::string text = read_file(path);
    if (starts_with(text, "\x1B\x1Bi")) return dump_image(khex::parse_image(text, path), path, names);
    // The literal is split because "d" is a hexadecimal digit and would otherwise be read as part
    // of the \x1B escape; "i" is not one, so the image mark needs no split.
    if (starts_with(text, "\x1B\x1B" "d")) return dump_symbols(parse_symbols(text, path), path);
    if (starts_with(text, "$m.i")) return decode_object_part(text, path, guess_part(text, path));
    if (looks_like_library(text)) return dump_library(klib::parse_library(text, path), path);
    fail(message::unknown_kind, {path});
}

// The memory picture: the image in the segments of its architecture, with
// the modules and symbols of the symbol file when one is given.
void draw_picture(const options& opts) {
    const std::string& path = opts.files.front();
    const std::string text = read_file(path);
    if (!starts_with(text, "\x1B\x1Bi")) fail(message::not_image, {path});
    const khex::image_file image = khex::parse_image(text, path);
    const architecture_file arch = read_architecture(*opts.architecture);
    const symbol_file symbols = opts.symbols ? read_symbols(*opts.symbols) : symbol_file{};
    // The picture is complete before the output file is opened, so a fault in any input is raised
    // before writing starts.
    const std::string picture = memory_picture(image, arch, symbols, path);
    try {
        vsx::output_file out(*opts.svg);
        out.write(picture);
        out.commit();
    } catch (const vsx::output_error& e) {
        // Turned into a kdump fault here because run has no handler for output_error.
        fail(message::cannot_write, {e.path, std::strerror(e.error_number)});
    }
}

}  // namespace

int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (vsx::answer_version(args, out, vsx::tool_version("VSX-5630 Family Object and Image Dump", "1.0"))) return 0;
    std::string dump;
    // Two levels are needed: the inner handlers restate klib and khex faults through fail, and
    // what a handler throws is not caught by its sibling handlers, only by the outer try.
    try {
        try {
            options opts = parse_options(args);
            if (opts.svg) {
                draw_picture(opts);
                return 0;
            }
            address_names names;
            if (opts.symbols) names = address_names(read_symbols(*opts.symbols));
            for (std::size_t i = 0; i < opts.files.size(); ++i) {
                section s = dump_file(opts.files[i], names);
                // JSON gives one object per line for each file; text dumps are set apart by a
                // blank line before every file but the first.
                if (opts.json)
                    dump += json_dump(s);
                else
                    dump += (i ? "\n" : "") + text_dump(s);
            }
        } catch (const klib::fault& f) {
            fail(message::other_reader, {klib::message_line(f.id, f.args)});
        } catch (const khex::fault& f) {
            fail(message::other_reader, {khex::message_line(f.id, f.args)});
        }
    } catch (const fault& f) {
        report(err, f.id, f.args);
        // "kdump --help" has two arguments and gives 0; "kdump" alone prints the same usage but
        // gives 1, as does help mixed with other arguments.
        return f.id == message::usage && args.size() == 2 ? 0 : 1;
    }
    // The dump is written only when every file was read to its end.
    if (std::fwrite(dump.data(), 1, dump.size(), out) != dump.size() || std::fflush(out) != 0) {
        // The flush is part of the test because a buffered write can fail only when it is pushed
        // out, for example on a full disk.
        report(err, message::cannot_write, {"standard output", std::strerror(errno)});
        return 1;
    }
    return 0;
}

}  // namespace kdump
