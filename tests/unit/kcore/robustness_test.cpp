/*
 * Feeds damaged, extreme and random text through the whole in-process path from scanner to
 * finish_module. Fixed inputs check whether the module counts as failed, while random ones only
 * have to be processed to the end. Each call to assemble has its own context, so one broken module
 * cannot affect the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "kcore/end_of_module.hpp"
#include "kcore/module_parser.hpp"

namespace {

using namespace kcore;

// Assembles text in-process, messages into a scratch file and no object
// files; gives whether the module failed.
bool assemble(const std::string& text) {
    assembler_context ctx;
    ctx.position.file_name = "r.dsp";
    std::FILE* out = std::tmpfile();
    ctx.out = out;
    scanner sc(ctx, text);
    module_parser parser(ctx, sc);
    parser.parse_module();
    // finish_module runs after parsing and before the result is asked for, while the message file
    // in ctx.out is still open.
    finish_module(ctx);
    std::fclose(out);
    return module_failed(ctx);
}

TEST(robustness, pathological_inputs_are_reported_not_fatal) {
    // Each input must end as a failed module. They cover empty text, a name of a megabyte, deep
    // parentheses, unclosed strings and comments, and unbalanced markers. The string that starts
    // with a null byte gives its length explicitly, since it would otherwise end there.
    const std::vector<std::string> inputs = {
        "",
        std::string(1 << 20, 'a'),
        ".MODULE m; .INIT m: " + std::string(100000, '(') + "1;\n.ENDMOD;",
        ".MODULE m; .INIT m: 'unterminated\n.ENDMOD;",
        ".MODULE m; { never closed\n.ENDMOD;",
        std::string(50000, '\n') + "#endinclude 1\n#endmacro 1\n#endinclude 1 x\n.MODULE m;",
        [] {
            std::string deep;
            for (int i = 0; i < 20000; ++i) deep += "#include 1 \"f\"\n";
            return deep + ".MODULE m; bad;\n";
        }(),
        "#macro 1 x\n#macro 1 y\n.MODULE m; NOP;",
        std::string("\0\x80\xff;;;.", 7),
        ".MODULE m;\n#99999999999999 \"\n#5 \"\"\n.ENDMOD",
        ".MODULE m; DO 16383; DO 16383; JUMP 16383 + 1; .ENDMOD;",
    };
    // Only the first 40 characters go into a failure message, because some inputs are huge.
    for (const std::string& input : inputs) EXPECT_TRUE(assemble(input)) << input.substr(0, 40);

    // Deep unary chains and huge constants are valid: they wrap.
    EXPECT_FALSE(assemble(".MODULE m; .SETDATA " + std::string(100000, '~') + "1; .ENDMOD;"));
    EXPECT_FALSE(assemble(".MODULE m; .SETDATA 999999999999999999999999; .ENDMOD;"));
}

TEST(robustness, random_token_soup_never_crashes) {
    // The pieces mix directives, operators, markers and stray bytes. Some lack a closing part or a
    // separating blank, so neighbours can join into new tokens.
    const std::vector<std::string> pieces = {
        ".MODULE", ".ENDMOD", ".VAR", ".INIT", ".INIT24", ".PORT", ".EXTERNAL", ".GLOBAL", ".ENTRY", ".PAGE",
        ".DMSEG", ".PMSEG", ".SETDATA", "/CIRC", "/ABS=", "/SEG=", "/BOOT=", "/PM", " name", " x", " y:",
        " lab:", ";", ",", "[", "]", "(", ")", "+", "-", "*", "\\", "%", "^", "~", "&", "|", "<<", ">>",
        " 0", " 7", " h#ff", " 0x", " b#", " 16384", " JUMP", " CALL", " DO", " UNTIL", " NOT", " IF",
        " EQ", " CE", " NOP", " PAGE", "'s'", "'", "<f>", "<", "{", "}", "!", "\n", "#12 \"z\"\n",
        "#include 1 \"i\"\n", "#endinclude 1\n", "#macro 1 m\n", "#endmacro 1", "#const a\n", "\t.def\n",
        "\x80", std::string(1, '\0'),
    };
    // The fixed seed repeats the same sequence on each run with the same library, so a failing
    // round can be reproduced.
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string text = ".MODULE m;";
        for (int i = 0; i < 60; ++i) text += pieces[pick(random)];
        // The result is ignored, because random text may or may not form a valid module. The test
        // passes by getting through all rounds.
        assemble(text);
    }
    SUCCEED();
}

}  // namespace
