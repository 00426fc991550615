#include "kmac/messages.hpp"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <string>
#include <vector>

#include "common/format.hpp"
#include "common/message_catalogue.hpp"
#include "kmac/context.hpp"

namespace kmac {
namespace {

// How a message line starts and whether it fails the run.
enum class message_prefix {
    none,     // the text alone
    grammar,  // "program: "file", line N: "
    located,  // ""file", line N: "
};

struct message_form {
    message_prefix prefix;
    bool sets_error;
};

struct catalogue_row {
    message_id id;
    const char* text;
    message_form form;
};

constexpr message_form grammar{message_prefix::grammar, true};
constexpr message_form located{message_prefix::located, true};
constexpr message_form plain{message_prefix::none, false};

// kmac's whole message catalogue.
constexpr std::array catalogue_rows = {
    catalogue_row{message_id::expecting_identifier, "expecting an identifer at symbol '%s'", grammar},
    catalogue_row{message_id::expecting_right_paren, "expecting ')' at symbol '%s'", grammar},
    catalogue_row{message_id::expecting_place_holder, "expecting a place holder at symbol '%s'", grammar},
    catalogue_row{message_id::expecting_endmacro, "expecting .ENDMACRO at symbol '%s'", grammar},
    catalogue_row{message_id::expecting_equals, "expecting '=' at symbol '%s'", grammar},
    catalogue_row{message_id::expecting_integer, "expecting an integer at symbol '%s'", grammar},
    catalogue_row{message_id::expecting_filename, "expecting a filename at symbol '%s'", grammar},
    catalogue_row{message_id::expecting_semicolon, "expecting an ';' at symbol '%s'", grammar},
    catalogue_row{message_id::trying_to_redefine, "trying to redefine %s", grammar},
    catalogue_row{message_id::place_holder_out_of_range, "place holder out of range at symbol '%s'", grammar},
    catalogue_row{message_id::not_enough_arguments, "not enough arguments to macro", grammar},
    catalogue_row{message_id::too_many_arguments, "too many arguments to macro", grammar},
    catalogue_row{message_id::expecting_macro_argument, "expecting a macro argument at symbol '%s'", grammar},
    catalogue_row{message_id::usage_command, "Usage: %s [-cilmps] filename", plain},
    catalogue_row{message_id::usage_case, "  -c    case sensitive", plain},
    catalogue_row{message_id::usage_listing, "  -l    generate listing file", plain},
    catalogue_row{message_id::usage_include, "  -i [#]      expand include files in listing file", plain},
    catalogue_row{message_id::usage_include_level, "          where # is level of macros expanded", plain},
    catalogue_row{message_id::usage_macro, "  -m [#]      expand macros in listing file", plain},
    catalogue_row{message_id::usage_macro_level, "          where # is level of include files expanded\");", plain},
    catalogue_row{message_id::usage_preprocess, "  -p    preprocessor only", plain},
    catalogue_row{message_id::usage_semantic, "  -s    no semantic checking", plain},
    catalogue_row{message_id::usage_output, "  -o filename     name output file", plain},
    catalogue_row{message_id::endmacro_outside_definition, ".ENDMACRO must be preceded by macro definition", grammar},
    catalogue_row{message_id::local_outside_definition, ".LOCAL valid only in macro definitions", grammar},
    catalogue_row{message_id::expansion_too_deep, "macro expansion nested too deeply", grammar},
    catalogue_row{message_id::cannot_read_input, "FATAL ERROR: unable to open %s for reading", plain},
    catalogue_row{message_id::error_in_app, "this is the error in app", plain},
    catalogue_row{message_id::cannot_write_output, "FATAL ERROR: unable to open %s for writing", plain},
    catalogue_row{message_id::out_of_memory, "FATAL ERROR:ran out of memory", plain},
    catalogue_row{message_id::out_of_expression_memory, "Problem mallocing enough memory", plain},
    catalogue_row{message_id::divide_by_zero, "Divide by zero in expression", plain},
    catalogue_row{message_id::expecting_first_place_holder, "expecting %%0", located},
    catalogue_row{message_id::expecting_place_holder_number, "expecting %%%ld", located},
    catalogue_row{message_id::cannot_open_include, "unable to open %s for reading", located},
};

// The texts with their line ends, looked up once through the shared
// catalogue so that its length rule applies.
struct finished_catalogue {
    std::vector<std::string> texts;
    std::vector<message_form> forms;
    std::vector<std::size_t> slot;  // id -> index, or npos

    finished_catalogue() {
        std::vector<vsx::message_entry> entries;
        std::size_t highest = 0;
        for (const catalogue_row& row : catalogue_rows) {
            entries.push_back({static_cast<unsigned>(row.id), row.text});
            highest = std::max<std::size_t>(highest, static_cast<unsigned>(row.id));
        }
        vsx::message_catalogue catalogue(entries);
        slot.assign(highest + 1, std::string::npos);
        for (const catalogue_row& row : catalogue_rows) {
            slot[static_cast<unsigned>(row.id)] = texts.size();
            texts.push_back(catalogue.message_text(static_cast<unsigned>(row.id)).value_or(""));
            forms.push_back(row.form);
        }
    }
};

const finished_catalogue& finished() {
    static const finished_catalogue catalogue;
    return catalogue;
}

std::size_t slot_of(message_id id) { return finished().slot[static_cast<unsigned>(id)]; }

message_form form_of(message_id id) { return finished().forms[slot_of(id)]; }

// The catalogued text with its line end: a printf format whose placeholders
// the reporting function fills.
const char* catalogue_text(message_id id) { return finished().texts[slot_of(id)].c_str(); }

}  // namespace

void macro_context::report(message_id id, ...) {
    message_form form = form_of(id);
    std::string line;
    if (form.prefix != message_prefix::none && inputs.depth() >= 0) {
        const char* file = inputs.current_name().c_str();
        if (form.prefix == message_prefix::grammar)
            line = vsx::format_text("%s: \"%s\", line %d: ", program_name.c_str(), file, inputs.line - 1);
        else
            line = vsx::format_text("\"%s\", line %d: ", file, inputs.line - 1);
    }
    std::va_list args;
    va_start(args, id);
    line += vsx::vformat_text(catalogue_text(id), args);
    va_end(args);
    std::fwrite(line.data(), 1, line.size(), messages);
    if (form.sets_error) error_flag = true;
}

}  // namespace kmac
