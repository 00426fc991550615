#include "kasm/intermediates.hpp"

#include <gtest/gtest.h>

#include "kasm/dependency_file.hpp"

namespace {

bool may_be_intermediate(std::string_view text) {
    kasm::intermediate_sniffer sniffer;
    // Fed in two pieces, so that a line split between chunks is seen whole.
    sniffer.feed(text.substr(0, text.size() / 2));
    sniffer.feed(text.substr(text.size() / 2));
    return sniffer.finish();
}

TEST(intermediates, what_kasm_and_kmac_write_is_recognised) {
    for (std::string_view text : std::initializer_list<std::string_view>{
             "",
             "NOP;\n",
             "#include 1 <inc/defs.h>\n! defs\n#endinclude 2 \"defs.h\"\n",
             "#INCLUDE 1 <inc/defs.h>\n#ENDINCLUDE 2 \"DEFS.H\"\n",
             "#100 \"x.dsp\"\n",
             "#macro 1 \"M(1)\"\nNOP;\n#endmacro 1\n#const N = 8, \n",
             "#include 2 \"a.inc\"\nNOP;\n#endinclude 2 \"a.inc\"",
             "  .MODULE m; { a brace comment }\n",
         })
        EXPECT_TRUE(may_be_intermediate(text)) << text;
}

TEST(intermediates, c_sources_and_binary_files_are_not) {
    for (std::string_view text : std::initializer_list<std::string_view>{
             "#include <cstdio>\nint main() {}\n",
             "int x;\n#include \"x.h\"\n",
             "  #  define X 1\n",
             "#pragma once\n",
             "#ifndef GUARD\n#endif",
             std::string_view("NOP;\0\n", 6),
         })
        EXPECT_FALSE(may_be_intermediate(text)) << text;
}

TEST(dependency_file, one_rule_with_make_escapes) {
    EXPECT_EQ(kasm::make_rule({"a.obj", "a.cde", "a.int"}, {"a.dsp", "my dir/x#1.h", "$cost.h"}),
              "a.obj a.cde a.int: \\\n  a.dsp \\\n  my\\ dir/x\\#1.h \\\n  $$cost.h\n");
    EXPECT_EQ(kasm::make_rule({"b c.obj"}, {}), "b\\ c.obj:\n");
}

}  // namespace
