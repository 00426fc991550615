#pragma once

namespace vsx {

// Thrown by deep code that must end the program; main catches it, does the
// program's cleanup and returns the status. No exit() from deep code.
struct program_exit {
    int status;
};

}  // namespace vsx
