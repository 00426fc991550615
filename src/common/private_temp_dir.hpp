#pragma once

#include <string>

#include "common/signal_cleanup.hpp"

namespace vsx {

// A directory of the run's own under the temporary directory ($TMPDIR, else
// /tmp), made with mkdtemp (mode 0700, name starting "tmpx"), so that no
// other user can plant or read a file in it. It is removed with everything in
// it when the object goes, and by the signal cleanup when a signal ends the
// program (files made in it register themselves as cleanup paths).
class private_temp_dir {
public:
    private_temp_dir();  // throws std::runtime_error when none can be made
    private_temp_dir(const private_temp_dir&) = delete;
    private_temp_dir& operator=(const private_temp_dir&) = delete;
    ~private_temp_dir();

    const std::string& path() const { return path_; }
    // A path inside the directory; the name is the caller's, so it is the
    // same in every run.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    cleanup_path registered_;
};

}  // namespace vsx
