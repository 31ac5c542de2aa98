#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace kwdhost {

// The process keeps the zone `tz` (a TZ value, "EST5EDT") for the scope's life; the zone it
// had, or none, comes back at its end. Local times a test reads then differ from UTC as a
// phone's outside Greenwich do.
class TimeZone {
public:
    explicit TimeZone(const char* tz)
    {
        const char* zone = std::getenv("TZ");
        had_ = zone != nullptr;
        kept_ = had_ ? zone : "";
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (had_) {
            setenv("TZ", kept_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    bool had_ = false;
    std::string kept_;
};

}  // namespace kwdhost
