// The engine's clock and zone over the platform's. The platform tells the current time in
// whole seconds; the milliseconds come from its tick counter, which runs on the same clock,
// calibrated against each whole-second reading so that a reading is never more than the
// tick resolution off, and never earlier than the last one. Local time is that reading moved
// by the zone's current offset: it goes back only when the wall clock does, at the end of
// summer time.
#include <memory>

#include "kwd/locales/locale.h"
#include "kwd/system/system_time.h"
#include "yx/base/datetime.h"
#include "yx/base/timezone.h"
#include "yx/port/clock.h"
#include "yx/port/conversions.h"

namespace {

struct ClockReading {
    Kwd::Locales::TimeMode mode;
    bool calibrated = false;
    int64_t offset = 0;  // engine count minus ticks
    int64_t last = INT64_MIN;
};

ClockReading gUtc{Kwd::Locales::UTC_TIME};

int64_t platformTicks()
{
    long long ticks = 0;
    Kwd::System::SystemTime::GetTicks(ticks);
    return ticks;
}

// The engine count now. `second`, when given, receives the platform's whole-second reading
// the count was checked against, or INT64_MIN when the platform could not tell the time.
int64_t currentMillis(ClockReading& clock, int64_t* second = nullptr)
{
    const int64_t ticks = platformTicks();
    Kwd::Base::DateTime now;
    int64_t platformSecond = INT64_MIN;
    if (!IsFailed(Kwd::System::SystemTime::GetCurrentTime(clock.mode, now))) {
        platformSecond = kwdDateTimeToYxMillis(now);
        int64_t estimate = ticks + clock.offset;
        if (!clock.calibrated || estimate < platformSecond) {
            clock.offset = platformSecond - ticks;  // a second began: we were behind
            clock.calibrated = true;
        } else if (estimate >= platformSecond + 1000) {
            clock.offset = platformSecond + 999 - ticks;  // the clock was set back, or we ran ahead
        }
    }
    if (second)
        *second = platformSecond;
    int64_t value = ticks + clock.offset;
    if (value < clock.last)
        value = clock.last;
    clock.last = value;
    return value;
}

// The local count now: the UTC count moved by the wall clock's offset from the UTC second it
// was read with, in whole minutes as zones have them (the two readings may straddle a
// second). Two platform readings, not three: each one asks for the device's zone.
int64_t currentLocalMillis()
{
    int64_t utcSecond = INT64_MIN;
    const int64_t utc = currentMillis(gUtc, &utcSecond);
    Kwd::Base::DateTime wall;
    if (utcSecond == INT64_MIN || IsFailed(Kwd::System::SystemTime::GetCurrentTime(Kwd::Locales::WALL_TIME, wall)))
        return utc;
    constexpr int64_t kMinute = 60'000;
    const int64_t difference = kwdDateTimeToYxMillis(wall) - utcSecond;
    return utc + (difference >= 0 ? difference + kMinute / 2 : difference - kMinute / 2) / kMinute * kMinute;
}

int64_t platformLocalToUtc(int64_t localMillis)
{
    Kwd::Locales::LocaleManager manager;
    if (IsFailed(manager.Construct()))
        return YxTimeZone::getCurrentTimeZone().zone()->convertToUTC(localMillis);
    const Kwd::Base::DateTime wall = yxDateTimeToKwdDateTime(YxDateTime(localMillis));
    return kwdDateTimeToYxMillis(manager.GetSystemTimeZone().WallTimeToUtcTime(wall));
}

// Local seconds become UTC through the device's zone from the moment the port is loaded.
const bool gZoneInstalled = (yx::setLocalToUtcConversion(platformLocalToUtc), true);

}  // namespace

void yxForgetClockReadings() { gUtc = ClockReading{Kwd::Locales::UTC_TIME}; }

YxDateTimeData::YxDateTimeData(bool local) : value(local ? currentLocalMillis() : currentMillis(gUtc)) {}

int64_t YxDateTime::getTicks() { return platformTicks(); }

int64_t YxDateTime::getEpochOffset() { return currentMillis(gUtc); }

YxTimeZone YxTimeZone::getCurrentTimeZone()
{
    constexpr int32_t kPacific = 60;
    Kwd::Locales::LocaleManager manager;
    if (IsFailed(manager.Construct()))
        return YxTimeZone(kPacific);
    return kwdTimeZoneToYxTimeZone(manager.GetSystemTimeZone());
}
