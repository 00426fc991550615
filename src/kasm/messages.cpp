#include "kasm/messages.hpp"

#include <array>

#include "common/format.hpp"
#include "common/message_catalogue.hpp"

namespace kasm {
namespace {

// kasm's message catalogue. The usage lines are the ids 58 to 69, 75 to 77,
// 79, 82 and 83, in the order they are printed.
constexpr vsx::message_entry catalogue_table[] = {
    {1, "\"%s\" Illegal directive"},
    {2, "Unterminated #if"},
    {3, "Unmatched #pragma"},
    {4, "Maximum #if depth exceeded"},
    {5, "elif without #if"},
    {6, "else without #if"},
    {8, "endif without #if"},
    {9, "Unknown PRAGMA operand \"%s\""},
    {10, "String literal expected"},
    {11, "Digit expected"},
    {13, "No symbol given"},
    {14, "Illegal argument list"},
    {15, "Maximum #include depth exceeded"},
    {16, "Illegal file specification delimiter"},
    {17, "Illegal file specification"},
    {18, "ERROR: No input file specified"},
    {19, "Next line too long, truncated."},
    {20, "Required argument(s) missing"},
    {21, "Unterminated argument list"},
    {22, "Actual parameter length exceeds maximum"},
    {23, "Argument count error"},
    {24, "the ## operator requires left operand"},
    {25, "The #/## operators must be followed by a parameter"},
    {26, "The # operator must be followed by a parameter"},
    {27, "Expansion limit execeeded due to \"#\" or \"##\""},
    {29, "No dynamic memory available"},
    {30, "endif expected"},
    {31, "Unterminated quoted string"},
    {33, "expected a \")\""},
    {34, "include_path %s already specified"},
    {35, "file already specified"},
    {36, "Cannot redefine %s macro"},
    {37, "%s redefined"},
    {39, "nested /* ... */ comments"},
    {40, "nested { ... } comments"},
    {42, "Filename %s is too long"},
    {43, "Preprocessor failed to open \"%s\""},
    {44, "Preprocessor errors - can not continue"},
    {51, "Failed to open '#include' file %s"},
    {55, "%s   Preprocessor cannot continue due to previous error(s)"},
    {58, "Usage: %s [-cDimps] filename"},
    {59, "  @filename   'filename' contains command arguments"},
    {60, "  -Dvar[=exp] define variable for C pre-processor"},
    {61, "  -c          case sensitive"},
    {62, "  -cp         invoke the 'C' preprocessor"},
    {63, "  -l          generate listing file"},
    {64, "  -i [#]      expand include files in listing file"},
    {65, "              where # is level of include files expanded"},
    {66, "  -m [#]      expand macros in listing file"},
    {67, "              where # is level of macros expanded"},
    {68, "  -p          preprocessor only"},
    {69, "  -UIpath     specify addition paths to search for include files"},
    {72, "Exceeded def nest"},
    {73, "expansion length exceeded"},
    {74, "Maximum call nesting depth exceeded"},
    {75, "  -s          no semantic checking"},
    {76, "  -o filename specify output file name"},
    {77, "  -5601       5601 processor"},
    {78, "Illegal use of double comments."},
    {79, "  -5611       5611 processor"},
    {80, "Unknown command-line switch \"%s\""},
    {81, "Type \"%s\" for usage"},
    {82, "  -5689       5689 processor"},
    {83, "  -h          produce this usage display"},
};

constexpr std::array<unsigned, 17> usage_ids = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 75, 76, 77, 79, 82, 83};

const vsx::message_catalogue& catalogue() {
    static const vsx::message_catalogue table(catalogue_table);
    return table;
}

}  // namespace

std::optional<std::string> message_text(msg id) { return catalogue().message_text(static_cast<unsigned>(id)); }

std::string usage_text(const std::string& program) {
    std::string out = vsx::format_text(message_text(msg::usage_first).value_or("").c_str(), program.c_str());
    for (unsigned id : usage_ids) out += catalogue().message_text(id).value_or("");
    return out;
}

}  // namespace kasm
