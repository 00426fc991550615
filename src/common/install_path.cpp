/*
 * Finds the user's configuration file from the environment and scans it line by line for the
 * install directory. The file is opened anew on each call, so a changed file or environment shows
 * at the next one.
 */
#include "common/install_path.hpp"

#include <cstdlib>
#include <fstream>

namespace vsx {
namespace {

constexpr std::string_view value_name = "Install Path";
// The value is read into a 200-character buffer: a longer one is not an install path.
constexpr std::size_t max_path_length = 199;

}  // namespace

std::string install_path_file() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string dir;
    // A variable that is set but empty counts as unset.
    if (config && *config) {
        dir = config;
    } else {
        const char* home = std::getenv("HOME");
        dir = std::string(home ? home : "") + "/.config";
    }
    return dir + "/telvane/wavebench.conf";
}

std::optional<std::string> install_path() {
    std::ifstream in(install_path_file());
    if (!in) return std::nullopt;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The length test comes first so that the character after the 12-character name exists.
        // The "=" must follow at once: "Install Path=/opt/x" gives "/opt/x", but a blank before
        // the "=" makes the line no match.
        if (line.size() <= value_name.size() || line.compare(0, value_name.size(), value_name) != 0 ||
            line[value_name.size()] != '=')
            continue;
        std::string value = line.substr(value_name.size() + 1);
        // The first matching line decides: a value of 200 characters ends the search, even if a
        // shorter one follows.
        if (value.size() > max_path_length) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace vsx
