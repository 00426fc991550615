/*
 * Runs the assembler's preprocessor on source texts held in memory and compares the output, the
 * messages and the exit status with what is expected. Each run gets a new context with a fixed
 * date and file name, so no macro or error count carries over from one case to the next. Most
 * cases are rows of a table handed to one checking function; the limits are tested with generated
 * sources. The last test looks at the symbol buckets alone.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "kasm/context.hpp"
#include "kasm/directives.hpp"
#include "kasm/line_reader.hpp"
#include "kasm/symbols.hpp"
#include "common/program_exit.hpp"

namespace {

struct result {
    std::string output;
    std::string messages;
    int status = 0;
};

// Preprocesses source as the file t.dsp, dated Sat Dec 5 09:04:03 2026.
result preprocess(const std::string& source) {
    kasm::preprocessor_context ctx;
    // Fields not set below stay 0. tm_year counts from 1900 and tm_mon from 0, so 11 is December.
    // The fixed time makes __DATE__ and __TIME__ repeatable.
    std::tm when{};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 4;
    when.tm_sec = 3;
    kasm::predefine(ctx, when);
    // This name appears in the messages and as the value of __FILE__.
    ctx.level().name = "t.dsp";
    ctx.level().data = kasm::decode_source(source);
    result r;
    try {
        // A fatal error leaves by exception. The context lives outside the try block, so the
        // output and messages gathered up to then can still be read.
        kasm::run_preprocessor(ctx);
    } catch (const vsx::program_exit& exit) {
        r.status = exit.status;
    }
    r.output = ctx.output;
    r.messages = ctx.messages;
    return r;
}

// The number counts the errors of a run and is not a code for the kind of error. A newline is
// added after the text, so a text that brings its own newline is followed by an empty line; the
// callers pass it exactly as the preprocessor words it.
std::string error(int number, int line, const std::string& text) {
    return "%PPERROR [" + std::to_string(number) + "] line " + std::to_string(line) + " t.dsp\n\t" + text + "\n";
}
// Warnings carry no number and do not advance the error count: an error after two warnings is
// still number 1.
std::string warning(int line, const std::string& text) {
    return "%PPWARN line " + std::to_string(line) + " t.dsp\n\t" + text + "\n";
}

struct row {
    const char* what;
    std::string source;
    std::string output;
    std::string messages;
    int status = 0;
};

// The three parts are checked separately, so one run shows all differences, each labelled with the
// row's description.
void check(const row& r) {
    result got = preprocess(r.source);
    EXPECT_EQ(got.output, r.output) << r.what;
    EXPECT_EQ(got.messages, r.messages) << r.what;
    EXPECT_EQ(got.status, r.status) << r.what;
}

// An expansion is followed by one blank, and nested expansions add one each: A gives B gives A
// again, written as "A" and two blanks. A #define line leaves an empty line in the output. The
// blank also gets into a stringized argument, as S(TWO) gives "2 " with the blank inside the
// quotes.
TEST(preprocessor, macro_expansion) {
    // Defining a name again with the same text is silent, while another text warns and takes over,
    // so TWO ends as 3. The protected __LINE__ gives a warning but the #undef of __FILE__ an
    // error. Replacement texts are looked up when used, not when defined: A gives B until B is
    // defined, then 2. With 31 significant characters, a name of 31 n's followed by xyz is the
    // same macro, but 30 n's are another name.
    for (const row& r : std::initializer_list<row>{
             {"blank after every expansion", "#define TWO 2\nx=TWO;\n", "\nx=2 ;\n", ""},
             {"pasting, and the pasted name rescanned",
              "#define TWO 2\n#define F(a,b) a##b\nF(x,1) F(TW,O)\n", "\n\nx1  2  \n", ""},
             {"pasting removes the blanks before ##", "#define F(a,b) a  ##  b\nF(p,q)\n", "\npq \n", ""},
             {"stringizing expands the argument; a backslash gets a quote; strings stay",
              "#define TWO 2\n#define S(a) #a\nS(TWO) S(a\\b) S(\"q\")\n", "\n\n\"2 \"  \"a\"\\b\"  \"\"q\"\" \n", ""},
             {"no expansion inside its own expansion", "#define A B\n#define B A\nA\n", "\n\nA  \n", ""},
             {"strings and comments", "#define X 1\n\"X\" 'X' /* X */ { X } X\n", "\n\"X\" 'X'     1 \n", ""},
             {"adjacent strings join", "\"ab\"\"cd\"\n", "\"abcd\"\n", ""},
             {"an empty parameter list declares one parameter", "#define E() e\nE() E(x)\n", "\ne  e \n", ""},
             {"arguments nest and keep strings whole", "#define F(a,b) [a|b]\nF((1,2), \",)\")\n",
              "\n[(1,2)|\",)\"] \n", ""},
             {"an argument list continues on the next line", "#define G(a,b) a+b\nG(1,\n  2) x\ny\n",
              "\n1+2  x\ny\n", ""},
             {"calls inside a replacement take the enclosing arguments",
              "#define I(x) <x>\n#define J(y) I(y)\nJ(5)\n", "\n\n<5>  \n", ""},
             {"__LINE__ and __FILE__", "\n\n\n\n\n\n__LINE__ __FILE__\n",
              "\n\n\n\n\n\n7                 \"t.dsp\" \n", ""},
             {"__DATE__ and __TIME__", "__DATE__ __TIME__ __STDC__ TVN tvn msdos MSDOS\n",
              "\"Dec  5 2026\"  \"09:04:03\"  1  1  1  1  1 \n", ""},
             {"bytes above 127 are text", "#define E \xe9\xff\n\xe9 E\n", "\n\xe9 \xe9\xff \n", ""},
             {"redefinitions and protected names",
              "#define TWO 2\n#define TWO 2\n#define TWO 3\n#define __LINE__ 5\n#undef __FILE__\n#undef NONE\nTWO\n",
              "\n\n\n\n\n\n3 \n",
              warning(3, "TWO redefined\n") + warning(4, "Cannot redefine __LINE__ macro\n") +
                  error(1, 5, "not allowed to undefine __FILE__")},
             {"undef removes", "#define X 1\n#undef X\nX\n", "\n\nX\n", ""},
             {"a text is rescanned for names defined after it, strings and comments around",
              "#define A B\nA\n#define B 2\nA x { c } A \"A\" A\n#define S \"{ B\" B\nS\n#undef B\nS\n",
              "\nB \n\n2   x   2   \"A\" 2  \n\n\"{ B\" 2  \n\n\"{ B\" B \n", ""},
             {"the same text redefined with a parameter list wants arguments",
              "#define X 1\n#define X() 1\nX\n", "\n\n\n", error(1, 3, "Required argument(s) missing\n")},
             {"names are significant to 31 characters",
              "#define " + std::string(31, 'n') + " 7\n" + std::string(31, 'n') + "xyz " + std::string(31, 'n') + " " +
                  std::string(30, 'n') + "\n",
              "\n7  7  " + std::string(30, 'n') + "\n", ""},
         })
        check(r);
}

TEST(preprocessor, expansion_errors) {
    // 99 characters are the longest argument accepted. With one more, the call reports an error
    // and leaves only the blank of the expansion.
    std::string arg99(99, 'a');
    // An expansion error gives up the rest of its line but keeps what was already written, so
    // "kept " stays and " lost" does not. The next line is processed as usual and the error count
    // goes on. The #undef without a name is different: it ends the run with status 1 and no
    // output.
    for (const row& r : std::initializer_list<row>{
             {"argument counts", "#define G(a,b) a+b\nG(1) x\nG(1,2,3)\nG\n", "\n\n\n\n",
              error(1, 2, "Argument count error\n") + error(2, 3, "Argument count error\n") +
                  error(3, 4, "Required argument(s) missing\n")},
             {"endless recursion of a call", "#define F(x) F(x)\nF(1) tail\n", "\n\n",
              error(1, 2, "Maximum call nesting depth exceeded\n")},
             {"an abandoned line keeps what was written", "#define G(a,b) a+b\nkept G(1) lost\n", "\nkept \n",
              error(1, 2, "Argument count error\n")},
             {"argument of 99 characters, then 100",
              "#define I(a) a\nI(" + arg99 + ")\nI(" + arg99 + "b)\n", "\n" + arg99 + " \n \n",
              error(1, 3, "Actual parameter length exceeds maximum\n")},
             {"argument list open at the end of the source", "#define I(a) a\nI(1\n", "\n\n",
              error(1, 2, "Unterminated argument list\n")},
             {"definition errors",
              "#define\n#define 9x\n#define F(a b) x\n#define P(a) #b\n#define Q(a) # 1\n#define R ## a\n#define T(a) x ## 1\n",
              "\n\n\n\n\n\n\n",
              error(1, 1, "No symbol given\n") + error(2, 2, "No symbol given\n") +
                  error(3, 3, "Illegal argument list\n") +
                  error(4, 4, "The #/## operators must be followed by a parameter\n") +
                  error(5, 5, "The # operator must be followed by a parameter\n") +
                  error(6, 6, "the ## operator requires left operand\n") +
                  error(7, 7, "The # operator must be followed by a parameter\n")},
             {"an unterminated string", "x \"abc\n", "x \"abc\n", error(1, 1, "Unterminated quoted string\n")},
             {"#undef without a name", "#undef\n", "",
              "\nInvalid call to bkt_map()   Preprocessor cannot continue due to previous error(s)\n", 1},
         })
        check(r);
}

// Definitions whose expansion would never end, or grow without bound, are stopped.
TEST(preprocessor, expansion_limits) {
    std::string chain;
    for (int i = 0; i < 51; ++i) chain += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
    result r = preprocess(chain + "M0\n");
    EXPECT_EQ(r.messages, error(1, 52, "Exceeded def nest\n"));

    std::string nested = "#define F(a,b) a##b\n";
    // Each call is the first argument of the call around it, so pasting happens at every level.
    for (int i = 0; i < 11; ++i) nested += "F(";
    nested += "x,y";
    for (int i = 0; i < 11; ++i) nested += "),y";
    nested += ")\n";
    r = preprocess(nested);
    EXPECT_EQ(r.messages, error(1, 2, "Expansion limit execeeded due to \"#\" or \"##\"\n"));
    // This limit ends the whole run, while the other limits here give up only the line.
    EXPECT_EQ(r.status, 1);

    // The text of A holds a call and then A itself. The line after it must still come out.
    r = preprocess("#define A F(1) A\n#define F(x) x\nA\nnext\n");
    EXPECT_EQ(r.messages, error(1, 3, "Maximum call nesting depth exceeded\n"));
    EXPECT_TRUE(r.output.ends_with("\nnext\n"));

    std::string doubling = "#define A0 xxxxxxxx\n";
    for (int i = 1; i < 24; ++i)
        doubling += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
    r = preprocess(doubling + "A23\nnext\n");
    EXPECT_EQ(r.messages, error(1, 25, "expansion length exceeded\n"));
    EXPECT_TRUE(r.output.ends_with("\nnext\n"));
}

TEST(preprocessor, conditionals) {
    // The common tail of the first two rows. Its #elif is true, so the row that starts with "#if
    // 1" shows that a later true group is skipped once one was taken.
    std::string chain = "one\n#elif 1\ntwo\n#else\nthree\n#endif\n";
    // Directives and skipped lines come out as empty lines, which keeps the line numbers of the
    // output in step with the source. In an excluded group #define and #include do nothing, but an
    // unknown directive is still reported and a comment line copied. A name defined as 0 counts as
    // defined. A missing ")" after defined is reported, yet the test still holds, while an
    // ill-formed or too long expression counts as false.
    for (const row& r : std::initializer_list<row>{
             {"#if 1 takes the first group", "#if 1\n" + chain, "\none\n\n\n\n\n\n", ""},
             {"#if 0 takes the #elif group", "#if 0\n" + chain, "\n\n\ntwo\n\n\n\n", ""},
             {"#else after nothing taken", "#if 0\na\n#elif 0\nb\n#else\nc\n#endif\n", "\n\n\n\n\nc\n\n", ""},
             {"ifdef and ifndef", "#define X\n#ifdef X\na\n#endif\n#ifndef X\nb\n#endif\n", "\n\na\n\n\n\n\n", ""},
             {"nested in an excluded group", "#if 0\n#if 1\na\n#else\nb\n#endif\n#endif\nc\n",
              "\n\n\n\n\n\n\nc\n", ""},
             {"excluded sections still see unknown directives and comment lines",
              "#if 0\n#foo\n! TWO\n#define X 1\n#include <none>\n#endif\nX\n", "\n\n! TWO\n\n\n\nX\n",
              error(1, 2, "\"foo\" Illegal directive\n")},
             {"defined", "#define F 0\n#if defined F && defined(F) && !defined(G)\na\n#endif\n", "\n\na\n\n", ""},
             {"defined( without )", "#define F\n#if defined(F\na\n#endif\n", "\n\na\n\n",
              error(1, 2, "expected a \")\"\n")},
             {"names left are 0", "#if\na\n#endif\n#if UNDEF + 1\nb\n#endif\n", "\n\n\n\nb\n\n",
              warning(1, "macro  not currently defined - 0 assumed\n") +
                  warning(4, "macro UNDEF not currently defined - 0 assumed\n")},
             {"a bad expression is false", "#if 1 2\na\n#endif\n", "\n\n\n", error(1, 1, "Ill-formed expression")},
             {"stray directives", "#elif 1\n#else\n#endif\n#if 1\n#else\n#else\n#endif\n", "\n\n\n\n\n\n\n",
              error(1, 1, "elif without #if\n") + error(2, 2, "else without #if\n") +
                  error(3, 3, "endif without #if\n") + error(4, 6, "endif expected\n")},
             {"unterminated", "#if 1\n", "\n", error(1, 1, "Unterminated #if\n")},
             {"#ifdef without a name", "#ifdef\n", "",
              "\nInvalid call to bkt_map()   Preprocessor cannot continue due to previous error(s)\n", 1},
             {"a too long #if expansion is false",
              "#define L " + std::string(300, '1') + "\n#if L\na\n#endif\n", "\n\n\n\n",
              error(1, 2, "expansion length exceeded\n")},
         })
        check(r);
}

TEST(preprocessor, if_depth) {
    std::string source;
    for (int i = 0; i < 26; ++i) source += "#if 1\n";
    // One #endif fewer than #if: the 26th #if is refused and opens nothing, so 25 close the rest.
    // Otherwise a message about an unterminated #if would follow.
    for (int i = 0; i < 25; ++i) source += "#endif\n";
    result r = preprocess(source);
    EXPECT_EQ(r.messages, error(1, 26, "Maximum #if depth exceeded\n"));
}

TEST(preprocessor, lines_and_comments) {
    for (const row& r : std::initializer_list<row>{
             {"continuation lines keep the line count", "a\\\nb\\\nc\n__LINE__\n", "\n\nabc\n4" + std::string(16, ' ') + "\n",
              ""},
             {"a line of one form feed is dropped", "\f\nx\n\fy\\\nz\n", "x\n\fy\\\nz\n", ""},
             {"carriage returns are dropped", "a\r\nb\r\n", "a\nb\n", ""},
             {"trigraphs", "?\?=define X 1\nX ?a?= ??\?= ?\?( ?\?/ ?\?) ?\?' ?\?< ?\?! ?\?> ?\?-\n",
              "\n1  ?a?= ?# [ \\ ] ^   ~\n", ""},
             {"a last line without a line end", "x", "x\n\n", ""},
             {"a last comment line without a line end", "!c", "!c\n\n", ""},
             {"a last directive without a line end", "#define X 1\n#if X\ny\n#endif", "\n\ny\n\n", ""},
             {"nested comments", "/* /* */ x\na { b { c } d\n", "  x\na   d\n",
              warning(1, "nested /* ... */ comments\n") + warning(2, "nested { ... } comments\n")},
             {"double comments", "{ /* { }\n", "", error(1, 1, "Illegal use of double comments.\n"), 1},
             {"a */ inside braces does not end them", "{ /* */ { }\n", " \n", warning(1, "nested { ... } comments\n")},
             {"comments over lines; a # line inside /* */", "/* start\n # not */ x\nstill */ y\n", " \n\n  y\n", ""},
             {"a # line inside braces is ordinary", "{ start\n# inside } x\n", " \n  x\n", ""},
             {"comment lines are copied unchanged", "#define TWO 2\n  ! TWO /* {\nTWO\n", "\n  ! TWO /* {\n2 \n", ""},
             {"a lone # does nothing", "#\n# /* c */\n", "\n\n", ""},
         })
        check(r);
}

TEST(preprocessor, line_length) {
    std::string ok(1023, 'x');
    // 1023 characters pass without a message. With "zz" added the second line has 1026 and is cut
    // to its first 1024, and the line after it is not affected.
    std::string full(1024, 'y');
    result r = preprocess(ok + "\n" + full + "zz\n" + "next\n");
    EXPECT_EQ(r.output, ok + "\n" + full + "\nnext\n");
    // Reported while the line is read, against the last complete line.
    EXPECT_EQ(r.messages, error(1, 1, "Next line too long, truncated.\n"));
}

TEST(preprocessor, directives) {
    // #line is passed on as # and the number, with macros expanded first, so "#line L" gives 7 and
    // "a.dsp". The "%s" of #error is printed and not taken as a format, and the run goes on with
    // status 0. Directive names are compared with their letter case, and a long one is cut to 31
    // characters in the message.
    for (const row& r : std::initializer_list<row>{
             {"#line", "#line 100  \"x.dsp\" junk\n#define L 7 \"a.dsp\"\n#line L\n#line abc\n#line 5 x\n#line 6\n",
              "#100  \"x.dsp\"\n\n#7 \"a.dsp\"\n\n#5 \n#6\n",
              error(1, 4, "Digit expected\n") + error(2, 5, "String literal expected\n")},
             {"#pragma blocks", "#pragma VSX5630\nx\n#pragma anything\n#pragma other\n#pragma vsx5630\n",
              "\nx\n\n\n\n",
              error(1, 4, "Unknown PRAGMA operand \"other\"\n") + error(2, 5, "Unmatched #pragma\n")},
             {"#error prints its text as written", "#error 50%s done\n#if 0\n#error no\n#endif\n", "\n\n\n\n",
              error(1, 1, "50%s done")},
             {"directive names are exact", "#Define X\n#" + std::string(40, 'd') + "\n", "\n\n",
              error(1, 1, "\"Define\" Illegal directive\n") +
                  error(2, 2, "\"" + std::string(31, 'd') + "\" Illegal directive\n")},
         })
        check(r);
}

TEST(symbols, buckets) {
    // The first character alone picks the bucket: capitals take 0 to 25, small letters 26 to 51,
    // then come the underscore and the dollar sign.
    EXPECT_EQ(kasm::bucket_of("Abc"), 0);
    EXPECT_EQ(kasm::bucket_of("Z"), 25);
    EXPECT_EQ(kasm::bucket_of("a"), 26);
    EXPECT_EQ(kasm::bucket_of("z9"), 51);
    EXPECT_EQ(kasm::bucket_of("_x"), 52);
    EXPECT_EQ(kasm::bucket_of("$"), 53);
    // A digit cannot start a name and an empty name has no first character, so neither has a
    // bucket; a caller must test for -1 before using the result as an index.
    EXPECT_EQ(kasm::bucket_of("9"), -1);
    EXPECT_EQ(kasm::bucket_of(""), -1);
}

}  // namespace
