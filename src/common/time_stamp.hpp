#pragma once

#include <ctime>
#include <string>

namespace vsx {

// The moment stamped into outputs: the local time now, or, when
// SOURCE_DATE_EPOCH is set to a number of seconds, that moment in UTC, so
// that builds can be reproduced byte for byte.
std::tm stamp_time();

// The 24-character form "Fri Dec 18 10:49:44 2026".
std::string stamp_text(const std::tm& when);

}  // namespace vsx
