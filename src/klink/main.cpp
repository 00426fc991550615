#include "klink/driver.hpp"
#include "common/command_file.hpp"

int main(int argc, char** argv) { return klink::run(vsx::argument_vector(argc, argv)); }
