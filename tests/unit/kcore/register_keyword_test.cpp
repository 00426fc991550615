/*
 * Checks that register_of turns keyword tokens into the right registers and gives nothing for
 * keywords that are not registers. The tokens are built straight from find_keyword results, so no
 * scanner takes part and a failure points to the keyword table or the conversion.
 */
#include <gtest/gtest.h>

#include <string>

#include "kcore/instruction_parser.hpp"
#include "kcore/keywords.hpp"

namespace {

using namespace kcore;
using r = dsp_register;

// Every register keyword names the register whose code the encoder lays out;
// AF, MF, MR and NONE, whose keyword values are operand codes, included.
TEST(register_of, every_register_keyword) {
    // Of the I, M and L registers the first and last of each group of four are listed, such as I0
    // and I3, so an error in adding the keyword value to a group's base shows at its far end.
    const struct {
        const char* name;
        dsp_register reg;
    } rows[] = {
        {"AX0", r::ax0},   {"AX1", r::ax1},   {"MX0", r::mx0},     {"MX1", r::mx1},     {"AY0", r::ay0},
        {"AY1", r::ay1},   {"MY0", r::my0},   {"MY1", r::my1},     {"SI", r::si},       {"SE", r::se},
        {"AR", r::ar},     {"MR0", r::mr0},   {"MR1", r::mr1},     {"MR2", r::mr2},     {"SR0", r::sr0},
        {"SR1", r::sr1},   {"I0", r::i0},     {"I3", r::i3},       {"M0", r::m0},       {"M3", r::m3},
        {"L0", r::l0},     {"L3", r::l3},     {"PMOVLAY", r::pmovlay}, {"DMOVLAY", r::dmovlay},
        {"I4", r::i4},     {"I7", r::i7},     {"M4", r::m4},       {"M7", r::m7},       {"L4", r::l4},
        {"L7", r::l7},     {"ASTAT", r::astat}, {"MSTAT", r::mstat}, {"SSTAT", r::sstat}, {"IMASK", r::imask},
        {"ICNTL", r::icntl}, {"CNTR", r::cntr}, {"SB", r::sb},     {"PX", r::px},       {"RX0", r::rx0},
        {"TX0", r::tx0},   {"RX1", r::rx1},   {"TX1", r::tx1},     {"IFC", r::ifc},     {"OWRCNTR", r::owrcntr},
        {"TOPPCSTACK", r::toppcstack}, {"AF", r::af}, {"MF", r::mf}, {"MR", r::mr},     {"NONE", r::none},
    };
    for (const auto& row : rows) {
        const std::optional<keyword> k = find_keyword(row.name);
        // The assertion stops the test before an empty result is dereferenced.
        ASSERT_TRUE(k.has_value()) << row.name;
        token t;
        t.cls = k->cls;
        t.value = k->value;
        EXPECT_EQ(register_of(t), row.reg) << row.name;
    }
    // SR is refused although its halves SR0 and SR1 are registers. Only the token class is set
    // here, so the class alone has to rule these keywords out.
    for (const char* other : {"SR", "C", "EQ", "SS", "HI", "DM"}) {
        token t;
        t.cls = find_keyword(other)->cls;
        EXPECT_FALSE(register_of(t).has_value()) << other;
    }
}

}  // namespace
