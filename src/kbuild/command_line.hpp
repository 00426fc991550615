#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/diagnostics_style.hpp"

namespace kbuild {

// What the command line asks for.
struct command_line {
    bool case_sensitive = false;
    std::string source;
    bool usage = false;   // print the usage instead of building
    int usage_status = 0;
    bool version = false;  // print the banner only
    vsx::diagnostics_style style = vsx::diagnostics_style::classic;
};

// kbuild [-c] source: a "-" argument is a list of switch letters, of which
// only c is known; an unknown letter, a second source name or no source at
// all asks for the usage (status 0 only for an empty command line). The
// long switches: -h and --help ask for the usage with status 0, --version
// for the banner, --diagnostics=gnu|classic choose the message style (any
// other value asks for the usage with status 1). The style starts as the
// environment's.
command_line read_command_line(const std::vector<std::string>& args);

// The files of one run.
struct file_names {
    std::string source_path;
    std::string architecture_path;
};

// The base name is the source name cut at the first "." of its file part;
// a file part without any "." gets ".sys" for reading. The architecture file
// is the base name with ".ach".
file_names name_files(std::string_view source);

}  // namespace kbuild
