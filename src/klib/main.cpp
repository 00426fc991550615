#include "common/command_file.hpp"
#include "klib/driver.hpp"

int main(int argc, char** argv) { return klib::run(vsx::argument_vector(argc, argv), stdout, stderr); }
