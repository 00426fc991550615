#include "klink/driver.hpp"
#include "common/command_file.hpp"
#include "common/signal_cleanup.hpp"

int main(int argc, char** argv) {
    vsx::install_signal_cleanup();
    return klink::run(vsx::argument_vector(argc, argv));
}
