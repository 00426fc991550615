/*
 * Passes the arguments and standard streams to run and returns its status.
 */
#include "fixconv/fixconv.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return fixconv::run(args, stdout, stderr);
}
