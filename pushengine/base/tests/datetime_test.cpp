#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdlib>
#include <map>
#include <sstream>

#include "python_judge.h"
#include "wire_bytes.h"
#include "yx/base/string.h"
#include "yx/base/timezone.h"

namespace {

using yx::test::narrow;

int64_t utc(int32_t y, int32_t mo, int32_t d, int32_t h = 0, int32_t mi = 0, int32_t s = 0, int32_t ms = 0)
{
    return YxDateTimeData::millisFromComponents(y, mo, d, h, mi, s, ms);
}

std::string text(int64_t millis) { return narrow(YxDateTime(millis).toString().c_str()); }

TEST(DateTimes, ComponentsAndNormalisation)
{
    EXPECT_EQ(text(0), "1970/1/1 0:00:00.000");
    EXPECT_EQ(YxDateTime(int64_t{0}).getDayOfWeek(), 4);
    EXPECT_EQ(text(-1), "1969/12/31 23:59:59.999");
    EXPECT_EQ(YxDateTimeData::daysInMonth(2, 2000), 29);
    EXPECT_EQ(YxDateTimeData::daysInMonth(2, 1900), 28);
    EXPECT_EQ(YxDateTimeData::daysInMonth(2, 2100), 28);
    EXPECT_EQ(text(utc(2011, 2, 30)), "2011/3/2 0:00:00.000");
    EXPECT_EQ(text(utc(2011, 1, 1, 0, 0, 0, -1)), "2010/12/31 23:59:59.999");
    EXPECT_EQ(text(utc(2011, 13, 1)), "2012/1/1 0:00:00.000");
    EXPECT_EQ(text(utc(2011, 3, 0)), "2011/2/28 0:00:00.000");
    YxDateTimeData d(utc(2011, 1, 31));
    d.addMonths(1);
    EXPECT_EQ(text(d.value), "2011/2/28 0:00:00.000");
    YxDateTimeData leap(utc(2012, 2, 29));
    leap.addYears(1);
    EXPECT_EQ(text(leap.value), "2013/2/28 0:00:00.000");
    YxDateTimeData april(utc(2011, 4, 5, 10));
    april.setDay(31);
    EXPECT_EQ(text(april.value), "2011/5/1 10:00:00.000");
    april.addDays(-1);
    april.addMonths(-13);
    EXPECT_EQ(text(april.value), "2010/3/30 10:00:00.000");
    april.roundDownToDateBounder();
    EXPECT_EQ(text(april.value), "2010/3/30 0:00:00.000");
}

TEST(DateTimes, ComparisonsOfDateAndTimeOfDay)
{
    const YxDateTime morning(utc(2011, 3, 7, 9)), evening(utc(2011, 3, 7, 21)), later(utc(2011, 3, 8, 8));
    EXPECT_EQ(morning.CompareDateTo(evening), 0);
    EXPECT_EQ(later.CompareDateTo(evening), 1);
    EXPECT_TRUE(later.dt()->isTimeBefore(morning.dt()));
    EXPECT_TRUE(evening.dt()->isTimeAfter(morning.dt()));
    EXPECT_EQ(morning.compare(evening), -1);
}

// Every day from 0001-01-01 to 9999-12-31 against Python's datetime, year by year.
TEST(DateTimes, EveryDayAgreesWithPythonsCalendar)
{
    const std::vector<std::string> years = yx::test::runPython("dates_judge.py days");
    ASSERT_EQ(years.size(), 9999u);
    int64_t day = utc(1, 1, 1) / 86400000;
    for (int32_t year = 1; year <= 9999; ++year) {
        uint64_t h = 0xCBF29CE484222325ull;
        for (;; ++day) {
            // A time of day that walks through the day, so the split of the count is tried too.
            const int64_t inDay = (day * 7919) % 86400000;
            const YxDateComponents c =
                YxDateTimeData(day * 86400000 + (inDay < 0 ? inDay + 86400000 : inDay)).components();
            if (c.year != year)
                break;
            const unsigned char bytes[5] = {static_cast<unsigned char>(c.year), static_cast<unsigned char>(c.year >> 8),
                                            static_cast<unsigned char>(c.month), static_cast<unsigned char>(c.day),
                                            static_cast<unsigned char>(c.dayOfWeek)};
            for (unsigned char b : bytes)
                h = (h ^ b) * 0x100000001B3ull;
        }
        char expected[64];
        std::snprintf(expected, sizeof expected, "%d %016" PRIx64, year, h);
        ASSERT_EQ(years[static_cast<size_t>(year - 1)], expected);
    }
}

TEST(TimeZones, TableLookups)
{
    EXPECT_EQ(YxTimeZone::getTimeZoneByName("central europe").compare(YxTimeZone(17)), 0);
    EXPECT_STREQ(YxTimeZone::getTimeZoneName(17), "Central Europe");
    EXPECT_STREQ(YxTimeZone::getTimeZoneName(60), "Pacific");
    EXPECT_STREQ(YxTimeZone::getTimeZoneName(85), "Rio de Janeiro");
    EXPECT_EQ(YxTimeZone::getTimeZoneName(86), nullptr);
    EXPECT_TRUE(YxTimeZone::getTimeZoneByName("Atlantis").isNull());
    EXPECT_EQ(YxTimeZone(99).getTimeZoneInformation().bias, 0);
    EXPECT_EQ(narrow(YxTimeZone::getTimeZoneByName("India").toString().c_str()), "UTC +5:30");
    EXPECT_EQ(narrow(YxTimeZone(17).toString().c_str()),
              "UTC +1:00 / +2:00 (from last Sun of Mar 2:00 to last Sun of Oct 3:00)");
    EXPECT_EQ(YxTimeZone(53).getTimeZoneInformation().daylightBias, -60);
    EXPECT_EQ(YxTimeZone(60).compare(YxTimeZone(60)), 0);
    EXPECT_EQ(YxTimeZone(60).getHash(), YxTimeZone(60).clone().getHash());
}

TEST(TimeZones, PacificAroundTheSpringChange)
{
    const YxTimeZone pacific(60);
    EXPECT_EQ(text(pacific.convertFromUTC(YxDateTime(utc(2011, 3, 13, 9, 59))).getMillisValue()),
              "2011/3/13 1:59:00.000");
    EXPECT_EQ(text(pacific.convertFromUTC(YxDateTime(utc(2011, 3, 13, 10, 0))).getMillisValue()),
              "2011/3/13 3:00:00.000");
    EXPECT_EQ(pacific.convertToUTC(YxDateTime(utc(2011, 7, 1, 12))).getMillisValue(), utc(2011, 7, 1, 19));
}

// CI checks every half hour of the day before and after each change and every 29th half
// hour between (29 and the day's 48 share no factor, so every time of day is met);
// YX_ZONE_EVERY_HALF_HOUR=1 checks every half hour of the twenty years.
int64_t zoneStepSeconds(int64_t sinceChange, int64_t untilChange)
{
    constexpr int64_t kHalfHour = 1800, kNear = 86400;
    static const bool everyHalfHour = std::getenv("YX_ZONE_EVERY_HALF_HOUR") != nullptr;
    return everyHalfHour || sinceChange < kNear || untilChange < kNear ? kHalfHour : 29 * kHalfHour;
}

// The zones whose rules are today's, half hours of 2011 to 2030, against zoneinfo, away
// from the hour around each change (where the old rules are ambiguous by design).
TEST(TimeZones, TodaysRulesAgreeWithZoneinfo)
{
    const std::map<std::string, const char*> zones = {
        {"America/Los_Angeles", "Pacific"}, {"America/New_York", "Eastern"},
        {"America/Chicago", "Central"},     {"America/Denver", "Mountain"},
        {"America/Anchorage", "Alaskan"},   {"America/Halifax", "Atlantic"},
        {"Europe/London", "GMT"},           {"Europe/Berlin", "W. Europe"},
        {"Europe/Paris", "Romance"},        {"Europe/Budapest", "Central Europe"},
        {"Europe/Helsinki", "FLE"},         {"Europe/Athens", "GTB"}};
    std::string names;
    for (const auto& [iana, ours] : zones)
        names += " " + iana;
    std::map<std::string, std::vector<std::pair<int64_t, int32_t>>> changes;
    for (const std::string& line : yx::test::runPython("dates_judge.py zones" + names)) {
        std::istringstream fields(line);
        std::string zone;
        int64_t at;
        int32_t minutes;
        fields >> zone >> at >> minutes;
        changes[zone].emplace_back(at, minutes);
    }
    ASSERT_EQ(changes.size(), zones.size());
    for (const auto& [iana, ours] : zones) {
        const YxTimeZone zone = YxTimeZone::getTimeZoneByName(ours);
        ASSERT_FALSE(zone.isNull()) << ours;
        const auto& steps = changes[iana];
        size_t next = 0;
        int32_t offset = 0;
        int checked = 0;
        for (int64_t t = steps.front().first, step = 1800; t < utc(2031, 1, 1) / 1000; t += step) {
            while (next < steps.size() && steps[next].first <= t)
                offset = steps[next++].second;
            const int64_t sinceChange = next > 1 ? t - steps[next - 1].first : INT64_MAX;
            const int64_t untilChange = next < steps.size() ? steps[next].first - t : INT64_MAX;
            step = zoneStepSeconds(sinceChange, untilChange);
            if (sinceChange < 3600 || untilChange <= 3600)
                continue;
            const int64_t local = zone.zone()->convertFromUTC(t * 1000);
            ASSERT_EQ(local - t * 1000, int64_t{offset} * 60000) << ours << " at " << t;
            ASSERT_EQ(zone.zone()->convertToUTC(local), t * 1000) << ours << " at " << t;
            ++checked;
        }
        EXPECT_GT(checked, std::getenv("YX_ZONE_EVERY_HALF_HOUR") ? 340000 : 12000) << ours;
    }
}

}  // namespace

namespace {

TEST(DateTimes, LocalSecondsBecomeUtcThroughThePortsConversion)
{
    yx::setLocalToUtcConversion([](int64_t local) { return local + 3600000; });
    EXPECT_EQ(YxDateTime(10u, false).getMillisValue(), 10000 + 3600000);
    EXPECT_EQ(YxDateTime(10u, true).getMillisValue(), 10000);
    yx::setLocalToUtcConversion([](int64_t local) { return local; });
}

// A peer may send any 64-bit count. Far outside the calendar the results are left open, but
// reading, printing, converting and moving such a value must stay defined behaviour.
TEST(DateTimes, CountsAtTheEndsOfTheRangeStayDefined)
{
    for (const char* hex : {"07 80 00 00 00 00 00 00 00", "07 7F FF FF FF FF FF FF FF"}) {
        YxResult result;
        YxDateTime far(yx::test::parse(yx::test::fromHex(hex), &result));
        ASSERT_EQ(result, yx::kOk) << hex;
        const int32_t dayOfWeek = far.getDayOfWeek();
        EXPECT_TRUE(dayOfWeek >= 0 && dayOfWeek <= 6) << hex;
        EXPECT_FALSE(far.toString().text().isEmpty());
        const YxTimeZone pacific(60);
        pacific.convertFromUTC(far);
        pacific.convertToUTC(far);
        far.dt()->addMillis(INT32_MAX);
        far.dt()->addMillis(INT32_MIN);
        far.dt()->addDays(1);
        far.dt()->addYears(INT32_MAX);
        far.setDate(INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, 0, 0);
    }
}

}  // namespace
