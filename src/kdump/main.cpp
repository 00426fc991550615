/*
 * Wraps the command line and runs the dump, returning its status.
 */
#include "common/command_file.hpp"
#include "kdump/driver.hpp"

int main(int argc, char** argv) { return kdump::run(vsx::argument_vector(argc, argv), stdout, stderr); }
