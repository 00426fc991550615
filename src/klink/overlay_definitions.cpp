/*
 * Turns overlay definitions into records of ctx.overlay_set, either from one command line word
 * (ovl_check_argument) or from a definition file (ovl_def_file). Both create an overlay, find or
 * create its region by number, join the two, and then pass segment, memory and load type to the
 * same small setters. The load type belongs to the overlay, while segment and memory belong to the
 * region and are shared by all overlays in it, so the setters must settle conflicts between
 * definitions. ovl_load_type sets only the default load type.
 */
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/format.hpp"
#include "klink/link_context.hpp"
#include "klink/overlay_parts.hpp"
#include "klink/report.hpp"
#include "klink/text_input.hpp"

namespace klink {
namespace {

constexpr std::size_t definition_line_limit = 256;
constexpr std::size_t definition_name_limit = 255;

// The cast matters: toupper is undefined for a negative char.
std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::string_view skip_blanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return text.substr(i);
}

}  // namespace

// Base 0 lets the prefix choose: "16", "0x10" and "020" all give 16. Text after the number is no
// error; used tells the caller where it starts, so "3:s=x" gives 3 with used 1. Without any digits
// the answer is false and value stays untouched, and a number too large is held at the limit of
// long.
bool parse_number(std::string_view text, long& value, std::size_t* used) {
    // strtol needs a terminated string, which a view does not promise.
    std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(begin, &end, 0);
    if (end == begin) return false;
    if (errno == ERANGE) parsed = parsed < 0 ? LONG_MIN : LONG_MAX;
    value = parsed;
    if (used) *used = static_cast<std::size_t>(end - begin);
    return true;
}

// Only the whole word, in any case, names a load type. Anything else is taken as a segment name,
// in upper case, so "sport1" loads from segment SPORT1 and is never reported as a mistake.
void set_load_type(overlay_record& o, std::string_view word) {
    std::string type = upper(word.substr(0, name_limit));
    if (type == "HOST") o.load_type = overlay_load::host;
    else if (type == "BYTE") o.load_type = overlay_load::byte;
    else if (type == "SPORT") o.load_type = overlay_load::sport;
    else {
        o.load_type = overlay_load::segment;
        o.load_segment = type;
    }
}

void set_region_segment(link_context& ctx, const overlay_record& o, index region, std::string_view name) {
    if (region == none) return;
    overlay_region& r = ctx.overlay_set.regions[region];
    std::string wanted(name.substr(0, name_limit));
    // The first segment given to a region stays; a later overlay that names another only gets a
    // warning. The wanted name is cut before it is compared, as the stored one was.
    if (!r.segment_name.empty() && r.segment_name != wanted) {
        report_text(ctx, severity::warning, "Overlay %d specifies segment %s; region %d segment %s overrides\n",
                    {o.number, wanted, r.number, r.segment_name});
        return;
    }
    r.segment_name = wanted;
}

void set_region_memory(link_context& ctx, index region, std::string_view value, const char* function) {
    if (region == none) return;
    overlay_region& r = ctx.overlay_set.regions[region];
    // The first letter decides, so "PM", "pm" and "program" are the same.
    char c = value.empty() ? '\0' : value[0];
    memory_space memory = c == 'P' || c == 'p' ? memory_space::program : c == 'D' || c == 'd' ? memory_space::data : memory_space::unknown;
    if (memory == memory_space::unknown) {
        report_text(ctx, severity::warning, "Function: %s - parse error memory type ignored\n", {function});
        return;
    }
    // Unlike a segment name, a second and different memory is fatal, for overlays of one region
    // cannot lie in different memories.
    if (r.memory != memory_space::unknown && r.memory != memory)
        report_text(ctx, severity::fatal, "Function: %s - detected conflict in overlay mem type specs\n", {function});
    r.memory = memory;
}

void ovl_load_type(link_context& ctx, const std::string& value) {
    std::string type = upper(value);
    // A prefix is enough here, unlike in set_load_type; an unknown word leaves the default as it
    // was.
    if (type.starts_with("BYTE")) ctx.overlay_set.default_load_type = overlay_load::byte;
    else if (type.starts_with("HOST")) ctx.overlay_set.default_load_type = overlay_load::host;
    else if (type.starts_with("SPORT")) ctx.overlay_set.default_load_type = overlay_load::sport;
    else {
        vsx::print_to(ctx.out, "Warning: cannot determine overlay load type from '-ovlload %s'\n", value.c_str());
        vsx::print_to(ctx.out, "\tValid Types are 'byte', 'host', 'sport'\n");
    }
}

// "(f1,f2,...):region[:s=seg][:m=PM|DM][:l=type]" or "file:region[...]".
void ovl_check_argument(link_context& ctx, const std::string& word) {
    std::string_view text(word);
    std::vector<std::string> files;
    std::size_t colon = std::string_view::npos;
    std::size_t close = text.find(')');
    if (!text.empty() && text[0] == '(' && close != std::string_view::npos) {
        std::string_view list = text.substr(1, close - 1);
        // Empty names are kept: "(a,,b)" gives three files, the second without a name.
        while (true) {
            std::size_t comma = list.find(',');
            files.emplace_back(list.substr(0, comma));
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
        colon = text.find(':', close + 1);
    } else {
        std::size_t from = close != std::string_view::npos ? close + 1 : 0;
        // The colon of a drive is not the one before the region: in "C:\a.obj:2" the search starts
        // at index 3 and finds the second colon. "c:2" has no slash there and means file c in
        // region 2.
        if (from == 0 && text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
            (text[2] == '\\' || text[2] == '/'))
            from = 3;
        colon = text.find(':', from);
        files.emplace_back(text.substr(0, colon));
    }
    if (colon == std::string_view::npos) return;
    std::string_view rest = text.substr(colon + 1);
    long number = 0;
    std::size_t used = 0;
    // Up to here nothing has been changed, so a word without a colon or a region number leaves no
    // overlay behind.
    if (!parse_number(rest, number, &used)) return;
    rest.remove_prefix(used);

    index o = ovl_create(ctx);
    if (number > INT_MAX || number < INT_MIN) number = 0;
    index region = get_region(ctx, number, true);
    add_ovly_to_region(ctx, o, region);

    // The options, each up to the next ":".
    std::optional<std::string> segment_name;
    std::optional<std::string> memory;
    while (!rest.empty()) {
        // The search starts at 1 to pass the colon that opens the option itself. Unknown options
        // are skipped, and of a repeated one the last counts.
        std::size_t next = rest.find(':', 1);
        std::string_view option = rest.substr(0, next);
        if (option.starts_with(":s=")) segment_name = std::string(option.substr(3));
        else if (option.starts_with(":m=")) memory = std::string(option.substr(3));
        else if (option.starts_with(":l=")) set_load_type(ctx.overlay_set.list[o], option.substr(3));
        if (next == std::string_view::npos) break;
        rest.remove_prefix(next);
    }
    // When both are given, the segment is applied and the memory is not.
    if (segment_name) set_region_segment(ctx, ctx.overlay_set.list[o], region, *segment_name);
    else if (memory) set_region_memory(ctx, region, *memory, "ovl_check_argument");

    for (std::string& file : files) {
        overlay_record& ov = ctx.overlay_set.list[o];
        if (ov.files.size() >= overlay_file_limit)
            report_text(ctx, severity::fatal, "Overlay %d: too many files; max is %d\n",
                        {ov.number, static_cast<int>(overlay_file_limit)});
        ov.files.push_back(std::move(file));
    }
}

// One overlay per file: "-r", "-s", "-m" and "-l" lines and object file names.
void ovl_def_file(link_context& ctx, const std::string& name) {
    vsx::file_handle file(std::fopen(name.c_str(), "r"));
    if (!file) report(ctx, msg::cannot_open_file, {name});
    // The overlay exists from here on, even if the file turns out to have no lines. Its region is
    // none until an -r line sets it, so -r has to come before -s and -m, while -l and file names
    // may stand anywhere.
    index o = ovl_create(ctx);
    index region = none;
    std::string piece;
    std::string line;
    while (read_piece(file.get(), definition_line_limit, piece)) {
        line = piece;
        std::size_t start = 0;
        while (start < line.size() && static_cast<unsigned char>(line[start]) <= 32) ++start;
        std::string_view text = std::string_view(line).substr(start);
        if (text.empty()) continue;
        if (text[0] != '-') {
            std::string object;
            // Every quote is dropped, not just an outer pair, and the length limit is applied to
            // what remains.
            for (char c : up_to_control(text))
                if (c != '"') object += c;
            object = object.substr(0, definition_name_limit);
            overlay_record& ov = ctx.overlay_set.list[o];
            if (ov.files.size() >= overlay_file_limit) stop_with_too_many_files(ctx, overlay_file_limit);
            ov.files.push_back(std::move(object));
            continue;
        }
        char option = text.size() > 1 ? text[1] : '\0';
        // A lone "-" has one character, and substr(2) would throw on it. Blanks after the letter
        // are optional: "-r3" and "-r 3" both give "3".
        std::string_view value = skip_blanks(up_to_control(text.substr(text.size() > 1 ? 2 : 1)));
        std::string unrecognised(up_to_control(text));
        switch (option) {
        case 'r':
        case 'R': {
            long number = 0;
            // A number that cannot be used is passed over without a message, and the region of an
            // earlier -r stays in force.
            if (!parse_number(value, number) || number < 1 || number > INT_MAX) break;
            region = get_region(ctx, number, true);
            add_ovly_to_region(ctx, o, region);
            break;
        }
        case 's':
        case 'S':
            // Without a region yet there is nothing to give the segment to.
            if (region == none) report(ctx, msg::unrecognised_option, {unrecognised});
            else set_region_segment(ctx, ctx.overlay_set.list[o], region, value);
            break;
        case 'm':
        case 'M':
            if (region == none) report(ctx, msg::unrecognised_option, {unrecognised});
            else set_region_memory(ctx, region, value, "ovl_def_file");
            break;
        case 'l':
        case 'L': {
            // Only the first word counts as the load type; -s hands on its whole value.
            std::size_t end = 0;
            while (end < value.size() && value[end] != ' ' && value[end] != '\t') ++end;
            set_load_type(ctx.overlay_set.list[o], value.substr(0, end));
            break;
        }
        default: report(ctx, msg::unrecognised_option, {unrecognised}); break;
        }
    }
}

}  // namespace klink
