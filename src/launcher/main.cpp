#include <cstdio>

#include "launcher/launcher.hpp"

// One launcher per program; the build names the program it starts.
int main(int argc, char** argv, char** envp) {
    return launcher::launch(VSX_LAUNCHED_PROGRAM, argc, argv, envp, stderr);
}
