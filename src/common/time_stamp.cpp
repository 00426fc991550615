/*
 * Chooses the moment to stamp and turns it into fixed-width text. A usable SOURCE_DATE_EPOCH wins
 * over the clock; any other value of it is passed over silently.
 */
#include "common/time_stamp.hpp"

#include <cerrno>
#include <cstdlib>

#include "common/format.hpp"

namespace vsx {

std::tm stamp_time() {
    std::tm result{};
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        char* end = nullptr;
        // strtoll reports overflow through errno and does not clear it, so an older error would
        // otherwise reject a good number.
        errno = 0;
        long long seconds = std::strtoll(epoch, &end, 10);
        // The whole text must be a number from 0 up: "12a" and "-1" fall through to the local
        // time.
        if (errno == 0 && *end == '\0' && seconds >= 0) {
            std::time_t when = static_cast<std::time_t>(seconds);
            if (gmtime_r(&when, &result)) return result;
        }
    }
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &result);
    return result;
}

std::string stamp_text(const std::tm& when) {
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // An index outside the tables falls back to their first entry.
    int day = when.tm_wday >= 0 && when.tm_wday < 7 ? when.tm_wday : 0;
    int month = when.tm_mon >= 0 && when.tm_mon < 12 ? when.tm_mon : 0;
    // The day is padded with a blank to keep the width: second 0 in UTC gives "Thu Jan  1 00:00:00
    // 1970".
    return format_text("%s %s %2d %02d:%02d:%02d %d", days[day], months[month], when.tm_mday, when.tm_hour,
                       when.tm_min, when.tm_sec, when.tm_year + 1900);
}

}  // namespace vsx
