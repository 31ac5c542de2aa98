// The boot loader's time manager: the default date and the seconds arithmetic, as tables.
#include <gtest/gtest.h>

#include "fs/qtl4_time.h"

namespace {
bool operator==(const TmDateTime& a, const TmDateTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

TEST(TimeManagerTest, DatesToSeconds)
{
    struct Row {
        TmDateTime date;
        uint32_t seconds;
    };
    const Row rows[] = {
        {{2004, 3, 1, 1, 0, 0}, 5101200},
        {{1999, 3, 1, 1, 0, 0}, 5101200},     // the year is not read
        {{2004, 1, 1, 0, 0, 0}, 0u - 86400},  // January counts one day short and wraps below 0
        {{2004, 2, 29, 23, 59, 59}, 59 * 86400 - 1},
        {{2004, 12, 31, 0, 0, 0}, 364 * 86400},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TmDateTimeToSeconds(&r.date), r.seconds) << r.date.year << "-" << r.date.month;
    EXPECT_EQ(TmGetTime(), 5101200u);
}

TEST(TimeManagerTest, SecondsToDates)
{
    struct Row {
        uint32_t seconds;
        TmDateTime date;
    };
    const Row rows[] = {
        {0, {1900, 1, 1, 0, 0, 0}},
        {31536000, {1901, 1, 1, 0, 0, 0}},
        {86400 * 31, {1900, 2, 1, 0, 0, 0}},
        {2 * 31536000 + 59 * 86400, {1902, 2, 29, 0, 0, 0}},  // the third year of four is the leap year
        {3 * 31536000 + 86400 + 3661, {1903, 1, 1, 1, 1, 1}},
        {126230400, {1904, 1, 1, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        TmDateTime date{};
        EXPECT_TRUE(TmSecondsToDateTime(r.seconds, &date));
        EXPECT_TRUE(date == r.date) << r.seconds << ": " << date.year << "-" << date.month << "-" << date.day;
    }
}

TEST(TimeManagerTest, ZonesUptimeAndTheLimit)
{
    EXPECT_EQ(TmConvertLocal2UTC(3600, 60, 0), 0u);
    EXPECT_EQ(TmConvertLocal2UTC(100, 60, 0), 0u);  // negative as a signed value
    EXPECT_EQ(TmConvertLocal2UTC(7200, -60, 0), 10800u);
    EXPECT_EQ(TmConvertUTC2Local(3600, 60, 0), 7200u);
    TmMilliSec ms{};
    EXPECT_TRUE(TmGetMilliSeconds(&ms));
    EXPECT_EQ(ms.second, 4133894400u);
    EXPECT_EQ(TmGetLocalTime(), 5101200u);
    TmMilliSec before = TmGetBaseUptime();
    TmDateTime date = {2004, 3, 1, 1, 0, 0};
    EXPECT_TRUE(TmSetLocalTime(&date));
    EXPECT_EQ(TmGetBaseUptime().second - before.second, 5101200u - 4133894400u);
}
}  // namespace
