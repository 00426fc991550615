/*
 * Checks the sniffer that tells kasm and kmac intermediate text from C sources and binary data,
 * and the writing of a make rule. Each sample is sniffed whole, in two pieces and byte by byte,
 * and the answers must agree. The make rule test needs no sniffer.
 */
#include "kasm/intermediates.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kasm/dependency_file.hpp"

namespace {

bool fed_at_once(std::string_view text, std::size_t split) {
    kasm::intermediate_sniffer sniffer;
    sniffer.feed(text.substr(0, split));
    sniffer.feed(text.substr(split));
    return sniffer.finish();
}

// The answer, which must not depend on where the chunks end: the text is
// fed in two pieces split at every point, and one byte at a time.
bool may_be_intermediate(std::string_view text) {
    const bool whole = fed_at_once(text, text.size());
    // Split 0 makes the first piece empty, so an empty chunk must not change the state.
    for (std::size_t split = 0; split < text.size(); ++split)
        EXPECT_EQ(fed_at_once(text, split), whole) << "split at " << split << " of " << text;
    // One byte at a time also splits a marker more than once.
    kasm::intermediate_sniffer bytes;
    for (std::size_t i = 0; i < text.size(); ++i) bytes.feed(text.substr(i, 1));
    EXPECT_EQ(bytes.finish(), whole) << "byte by byte: " << text;
    return whole;
}

TEST(intermediates, what_kasm_and_kmac_write_is_recognised) {
    // A digit after #include marks the intermediate form, in either letter case. A # further along
    // a line is no directive.
    for (const std::string& text : std::initializer_list<std::string>{
             "",
             "NOP;\n",
             "#include 1 <inc/defs.h>\n! defs\n#endinclude 2 \"defs.h\"\n",
             "#INCLUDE 1 <inc/defs.h>\n#ENDINCLUDE 2 \"DEFS.H\"\n",
             "#100 \"x.dsp\"\n",
             "#macro 1 \"M(1)\"\nNOP;\n#endmacro 1\n#const N = 8, \n",
             "#include 2 \"a.inc\"\nNOP;\n#endinclude 2 \"a.inc\"",
             "  .MODULE m; { a brace comment }\n",
             ".INIT t: h#0, h#1;\nNOP; # define X\n",
             // Only the first 64 characters of a line are looked at.
             std::string(64, ' ') + "#define X 1\n",
         })
        EXPECT_TRUE(may_be_intermediate(text)) << text;
}

TEST(intermediates, c_sources_and_binary_files_are_not) {
    // 56 blanks leave 8 of the 64 characters, just enough for "#define" and its blank. After 55
    // blanks "#include " fills the rest and the digit is not seen. One C directive decides,
    // whatever follows it.
    for (const std::string& text : std::initializer_list<std::string>{
             "#include <cstdio>\nint main() {}\n",
             "int x;\n#include \"x.h\"\n",
             "  #  define X 1\n",
             "#pragma once\n",
             "#ifndef GUARD\n#endif",
             std::string("NOP;\0\n", 6),
             ".INIT t: h#0;\n#define X\n.INIT u: h#1;\n",
             std::string(56, ' ') + "#define X 1\n",
             // The marker's digit lies beyond the part looked at.
             std::string(55, ' ') + "#include 1 <x.h>\n",
         })
        EXPECT_FALSE(may_be_intermediate(text)) << text;
}

TEST(dependency_file, one_rule_with_make_escapes) {
    // Unescaped, make would split a name at the blank, start a comment at # and expand a variable
    // at $.
    EXPECT_EQ(kasm::make_rule({"a.obj", "a.cde", "a.int"}, {"a.dsp", "my dir/x#1.h", "$cost.h"}),
              "a.obj a.cde a.int: \\\n  a.dsp \\\n  my\\ dir/x\\#1.h \\\n  $$cost.h\n");
    EXPECT_EQ(kasm::make_rule({"b c.obj"}, {}), "b\\ c.obj:\n");
}

}  // namespace
