/*
 * Hands the command line to run, whose result becomes the exit status.
 */
#include "kcore/driver.hpp"
#include "common/command_file.hpp"

int main(int argc, char** argv) { return kcore::run(vsx::argument_vector(argc, argv)); }
