// The MS-DOS time and date of zip records: the format's range, clamped at both ends.
#include <gtest/gtest.h>

#include "yx/base/zip_records.h"

TEST(ZipRecords, DosTimesRoundTripWithinTheRangeAndClampOutside)
{
    struct Case {
        const char* why;
        int32_t year, month, day, hour, minute, second;
        int32_t backYear, backMonth, backDay, backHour, backMinute, backSecond;
    } const cases[] = {
        {"a day in range", 2011, 3, 9, 14, 5, 33, 2011, 3, 9, 14, 5, 32},
        {"first moment", 1980, 1, 1, 0, 0, 0, 1980, 1, 1, 0, 0, 0},
        {"before 1980", 1975, 6, 1, 12, 0, 0, 1980, 1, 1, 0, 0, 0},
        {"before 1970", 1960, 6, 1, 12, 0, 0, 1980, 1, 1, 0, 0, 0},
        {"last year", 2107, 12, 31, 23, 59, 58, 2107, 12, 31, 23, 59, 58},
        {"after 2107", 2200, 1, 1, 0, 0, 0, 2107, 12, 31, 23, 59, 58},
    };
    for (const Case& c : cases) {
        YxDateTime when(int64_t{0});
        when.setDate(c.year, c.month, c.day, c.hour, c.minute, c.second, 0);
        const YxDateTime back = yx::zip::fromDosDateTime(yx::zip::toDosDateTime(when));
        EXPECT_EQ(back.getYear(), c.backYear) << c.why;
        EXPECT_EQ(back.getMonth(), c.backMonth) << c.why;
        EXPECT_EQ(back.getDay(), c.backDay) << c.why;
        EXPECT_EQ(back.getHour(), c.backHour) << c.why;
        EXPECT_EQ(back.getMinute(), c.backMinute) << c.why;
        EXPECT_EQ(back.getSecond(), c.backSecond) << c.why;
    }
}

// A foreign archive may carry any 32 bits as its time: month 0 or 15, day 0, hour 31,
// minute 63. Reading them back must give some date, never fault, and keep the order of
// days (entries are aged and trimmed by it).
TEST(ZipRecords, ForeignTimesOutsideTheCalendarStillGiveADate)
{
    const uint32_t times[] = {0, 0xFFFFFFFF, 0x00000000 | 0x0000FFFF, 0xFFFF0000, 0x00200000, 0x01E00000};
    for (uint32_t t : times) {
        const YxDateTime when = yx::zip::fromDosDateTime(t);
        EXPECT_GE(when.getYear(), 1979) << std::hex << t;
        EXPECT_LE(when.getYear(), 2108) << std::hex << t;
    }
}
