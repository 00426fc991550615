#pragma once

#include <string>

namespace vsx {

// Makes a new empty file under the temporary directory ($TMPDIR, else /tmp)
// whose name starts "tmpx", and gives its path. Throws std::runtime_error
// when no file can be made.
std::string make_temp_file();

}  // namespace vsx
