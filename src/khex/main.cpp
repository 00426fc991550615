#include "common/command_file.hpp"
#include "khex/driver.hpp"

int main(int argc, char** argv) { return khex::run(vsx::argument_vector(argc, argv), stdout, stderr); }
