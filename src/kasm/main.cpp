#include "kasm/driver.hpp"
#include "common/command_file.hpp"

int main(int argc, char** argv) { return kasm::run(vsx::argument_vector(argc, argv)); }
