#include "kcore/messages.hpp"

#include <array>

#include "common/message_catalogue.hpp"

namespace kcore {
namespace {

struct catalogue_row {
    unsigned id;
    message_kind kind;
    std::string_view text;
};

using enum message_kind;

// Texts are kept exactly as the assembler has always printed them; a
// leading blank is part of the text.
constexpr catalogue_row catalogue_rows[] = {
    {1, warning, " warning: illegal register access infered"},
    {2, error, " result register contention"},
    {3, error, " expecting MODULE directive at symbol '%s'"},
    {4, error, " expecting an identifier at symbol '%s'"},
    {5, error, " expecting a constant at symbol '%s'"},
    {6, error, " expecting MODULE qualifier at symbol '%s'"},
    {7, error, " illegal lhs '%s'"},
    {8, error, " expecting VAR qualifier at symbol '%s'"},
    {9, error, " expecting ']' at symbol  '%s'"},
    {10, error, " illegal INIT value '%s'"},
    {11, error, " expecting a condition at symbol '%s'"},
    {12, error, " expecting 'AV','AC','MV' or 'CE' at symbol '%s'"},
    {13, error, " expecting binary operator (ex. +,-) at symbol '%s'"},
    {14, error, " expecting '-' at symbol '%s'"},
    {15, error, " illegal operand '%s'"},
    {16, error, " illegal yop '%s'"},
    {17, error, " illegal xop '%s'"},
    {18, error, " expecting 'C' at symbol '%s'"},
    {19, error, " expecting '1' at symbol '%s'"},
    {20, error, " expecting '0' at symbol '%s'"},
    {22, error, " expecting '*' at symbol '%s'"},
    {23, error, " expecting 'RND' at symbol '%s'"},
    {24, error, " expecting a data format at symbol '%s'"},
    {25, error, " expecting '(' at symbol '%s'"},
    {26, error, " expecting shift operand at symbol '%s'"},
    {27, error, " expecting 'OR' at symbol '%s'"},
    {28, error, " illegal exponent '%s'"},
    {29, error, " expecting 'HI', 'LO' or 'HIX' at symbol '%s'"},
    {30, error, " expecting 'HI' or 'LO' at symbol '%s'"},
    {31, error, " expecting 'M0','M1,'M2' or 'M3' at symbol '%s'"},
    {32, error, " expecting 'M4','M5','M6 or 'M7' at symbol '%s'"},
    {33, error, " expecting 'I0','I1,'I2' or 'I3' at symbol '%s'"},
    {34, error, " expecting 'I4,'I5','I6' or 'I7' at symbol '%s'"},
    {35, error, " expecting an index register at symbol '%s'"},
    {36, error, " illegal multi-function"},
    {37, error, " expecting 'EXP' at symbol '%s'"},
    {38, error, " expecting 'EXPADJ' at symbol '%s'"},
    {39, error, " expecting 'PUSH' or 'POP' at symbol '%s'"},
    {40, error, " illegal stack operand '%s'"},
    {41, error, " expecting 'STS' at symbol '%s'"},
    {42, error, " expecting 'ENA' or 'DIS' at symbol '%s'"},
    {43, error, " illegal mode operand '%s'"},
    {44, error, " expecting ',' at symbol '%s'"},
    {45, error, " expecting '=' at symbol '%s'"},
    {46, error, " expecting ')' at symbol '%s'"},
    {47, error, " expecting ':' at symbol '%s'"},
    {48, error, " expecting 'DM' at symbol '%s'"},
    {49, error, " expecting 'PM' at symbol '%s'"},
    {50, error, " expecting ';' at symbol '%s'"},
    {51, error, " illegal address operand '%s'"},
    {52, error, " do loop terminates do loop at symbol '%s'"},
    {53, error, " illegal rhs at symbol '%s'"},
    {54, error, " expecting 'MR' at symbol '%s'"},
    {55, error, " expecting an integer at symbol '%s'"},
    {56, error, " illegal do until term at symbol '%s'"},
    {57, error, " illegal do until not term at symbol '%s'"},
    {58, error, " expecting 'AX0','AX1','MX0' or 'MX1' for DM read"},
    {59, error, " expecting 'AY0','AY1','MY0' or 'MY1' for PM read"},
    {60, error, " expecting 'I0','I1','I2' or 'I3' for DM index register"},
    {61, error, " expecting AR as the destination of the alu operation"},
    {62, error, " expecting MR as the destination of the mac operation"},
    {63, error, " multiple do's to the same address (%s)"},
    {64, error, " trying to redeclare %s as a label"},
    {65, error, " trying to redeclare %s as a buffer"},
    {66, error, " trying to redeclare %s as a port"},
    {67, error, " illegal offset specified"},
    {68, error, " do labels can not be external"},
    {69, error, " trying to redeclare %s as an external"},
    {70, error, " illegal address specified"},
    {71, error, " illegal data specified"},
    {72, error, " illegal length specified"},
    {73, error, " illegal length operator usage"},
    {77, error, " expecting segment name at %s"},
    {78, error, " boot page out of range"},
    {79, warning, " warning: illegal base address for circular buffer"},
    {80, warning, " warning: illegal base address for circular buffer for VSX5630"},
    {82, usage, "  -c    case sensitive"},
    {83, usage, "  -l    generate listing file"},
    {84, usage, "  -i [#]      expand include files in listing file"},
    {85, usage, "          where # is level of include files expanded"},
    {86, usage, "  -m [#]      expand macros in listing file"},
    {87, usage, "          where # is level of macros expanded"},
    {88, usage, "  -s    no semantic checking"},
    {89, fatal, " FATAL ERROR: unable to open %s for reading"},
    {90, fatal, " FATAL ERROR: unable to open %s for writing"},
    {94, usage, "  -o filename     name output file    "},
    {95, warning, " Warning -- trap instruction present    "},
    {100, error, " Segment command in non-segmented file"},
    {104, warning, " Warning absolute overrides static"},
    {105, error, " Illegal constant "},
    {106, error, " Only uu,ss and rnd for square operations "},
    {107, error, " idle accepts 16,32,64, and 128"},
    {108, warning, " Warning -- instruction only valid for VSX-5601,5689,5611"},
    {109, warning, " Warning -- instruction only valid for VSX-5611"},
    {112, error, " 0-255 address range for io space "},
    {113, error, " Expecting dreg at symbol %s"},
    {114, error, " Illegal NONE= with additional constant op"},
    {115, warning, "Warning - illegal external. Ignored.\n"},
    {116, warning,
     "Warning - A variable has been declared as .external, and conflicted with .VAR declaration. Ignore "
     ".external.\n"},
};

const vsx::message_catalogue& catalogue() {
    static const vsx::message_catalogue texts = [] {
        std::array<vsx::message_entry, std::size(catalogue_rows)> entries{};
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i] = {catalogue_rows[i].id, catalogue_rows[i].text};
        return vsx::message_catalogue(entries);
    }();
    return texts;
}

}  // namespace

std::optional<message_info> find_message(unsigned id) {
    for (const catalogue_row& row : catalogue_rows)
        if (row.id == id) return message_info{row.kind, row.text};
    return std::nullopt;
}

std::string message_text(unsigned id) { return catalogue().message_text(id).value_or(std::string()); }

}  // namespace kcore
