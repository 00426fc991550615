#include <malloc.h>

#include "klink/driver.hpp"
#include "common/command_file.hpp"
#include "common/signal_cleanup.hpp"

int main(int argc, char** argv) {
    // A link makes its tables once and lets them go at its end: blocks of
    // up to 32 MiB come from the heap and stay there when freed, rather
    // than being mapped fresh and unmapped again one by one.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    vsx::install_signal_cleanup();
    return klink::run(vsx::argument_vector(argc, argv));
}
