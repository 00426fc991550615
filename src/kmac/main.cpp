/*
 * Hands the argument vector to kmac::run and returns its status.
 */
#include "kmac/driver.hpp"
#include "common/command_file.hpp"

int main(int argc, char** argv) { return kmac::run(vsx::argument_vector(argc, argv)); }
