/*
 * Checks the reading of the diagnostics switch and the exact layout of GNU-style message lines.
 */
#include "common/diagnostics_style.hpp"

#include <gtest/gtest.h>

namespace {

TEST(diagnostics_style, switch_values) {
    struct row { const char* argument; bool accepted; vsx::diagnostics_style style; };
    // The refused rows cover an empty value, a value in the wrong case and a misspelled switch, so
    // matching must be exact.
    for (row r : {row{"--diagnostics=gnu", true, vsx::diagnostics_style::gnu},
                  row{"--diagnostics=classic", true, vsx::diagnostics_style::classic},
                  row{"--diagnostics=", false, vsx::diagnostics_style::classic},
                  row{"--diagnostics=GNU", false, vsx::diagnostics_style::classic},
                  row{"--diagnostic=gnu", false, vsx::diagnostics_style::classic}}) {
        // Set afresh for each row; a refused argument must leave it at classic.
        vsx::diagnostics_style style = vsx::diagnostics_style::classic;
        EXPECT_EQ(vsx::parse_diagnostics_switch(r.argument, style), r.accepted) << r.argument;
        EXPECT_EQ(style, r.style) << r.argument;
    }
}

TEST(diagnostics_style, gnu_lines) {
    using vsx::gnu_severity;
    // The message text goes in unchanged: its leading space gives two after "error:", and its line
    // end is neither dropped nor doubled.
    EXPECT_EQ(vsx::gnu_message("src/a.dsp", 12, 0, gnu_severity::error, " illegal lhs 'X'\n"),
              "src/a.dsp:12: error:  illegal lhs 'X'\n");
    EXPECT_EQ(vsx::gnu_message("inc/f.h", 3, 7, gnu_severity::warning, "w"), "inc/f.h:3:7: warning: w\n");
    EXPECT_EQ(vsx::gnu_message("a.dsp", 4, 0, gnu_severity::note, "expanded from macro M"),
              "a.dsp:4: note: expanded from macro M\n");
    EXPECT_EQ(vsx::gnu_message("klink", 0, 0, gnu_severity::error, "can't open file x"),
              "klink: error: can't open file x\n");
}

}  // namespace
