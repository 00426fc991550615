#include "kbuild/driver.hpp"
#include "common/command_file.hpp"

int main(int argc, char** argv) { return kbuild::run(vsx::argument_vector(argc, argv)); }
