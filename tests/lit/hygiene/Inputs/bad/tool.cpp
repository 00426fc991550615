// system("rm -rf /") in a comment is fine, so is popen( and tmpnam(
/* and mktemp( in a block comment
   over two lines: system( */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <unistd.h>

void clean(const char* name) {
    std::filesystem::remove(name);          // a member called remove: fine
    auto text = "system(\"ls\")";           // a call inside a literal: fine
    char pattern[] = "tmpxXXXXXX";
    int fd = mkstemp(pattern);              // the right way
    (void)text;
    (void)fd;
    ecosystem(name);                        // a longer name: fine
}

void faults(char** argv, char* name) {
    std::system("ls");
    FILE* pipe = popen("ls", "r");
    char* shell_argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), nullptr};
    execvp("/bin/sh", shell_argv);
    std::tmpnam(name);
    FILE* scratch = tmpfile();
    mktemp(name);
    const char* raw = R"(bash)";
    (void)argv;
    (void)pipe;
    (void)scratch;
    (void)raw;
}
