#pragma once

#include <optional>
#include <string>

namespace vsx {

// The per-user install directory of the tool set: the line
// "Install Path=<dir>" of $XDG_CONFIG_HOME/telvane/wavebench.conf
// (~/.config when XDG_CONFIG_HOME is unset). Nothing when there is no such
// file or line; the callers then fall back to their environment variables.
std::optional<std::string> install_path();

// The file install_path reads.
std::string install_path_file();

}  // namespace vsx
