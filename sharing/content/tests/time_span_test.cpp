#include <gtest/gtest.h>

#include "content/time_span.h"

namespace {

TEST(TimeSpan, AgesFallInTheirBandsAtEveryEdge)
{
    struct Case {
        int age;
        const char* resourceId;
        int count;
    };
    const Case cases[] = {
        {-5, "IDS_ALM_BODY_1_MIN", -1},  // a content from the future counts as new
        {0, "IDS_ALM_BODY_1_MIN", -1},      {119, "IDS_ALM_BODY_1_MIN", -1},     {120, "IDS_ALM_BODY_PD_MIN", 2},
        {3599, "IDS_ALM_BODY_PD_MIN", 59},  {3600, "IDS_COM_BODY_1_HOUR", -1},   {7199, "IDS_COM_BODY_1_HOUR", -1},
        {7200, "IDS_MA_BODY_PD_HOURS", 2},  {86399, "IDS_MA_BODY_PD_HOURS", 23}, {86400, "IDS_LBS_BODY_1_DAY", -1},
        {172799, "IDS_LBS_BODY_1_DAY", -1}, {172800, "IDS_LBS_BODY_PD_DAYS", 2}, {2591999, "IDS_LBS_BODY_PD_DAYS", 29},
    };
    const int now = 400000000;
    for (const Case& c : cases) {
        const Vexel::TimeSpanText span = Vexel::TimeSpanOf(now, now - c.age);
        EXPECT_EQ(span.resourceId, c.resourceId) << c.age;
        EXPECT_EQ(span.count, c.count) << c.age;
        EXPECT_EQ(span.date, "") << c.age;
    }
}

TEST(TimeSpan, OlderContentsShowTheirDateCountedFrom2010)
{
    struct Case {
        int timestamp;
        const char* date;
    };
    const Case cases[] = {
        {0, "2010-01-01"},
        {86399, "2010-01-01"},
        {86400, "2010-01-02"},
        {59 * 86400, "2010-03-01"},
        {(365 + 365 + 59) * 86400, "2012-02-29"},  // a leap day
        {2000000000, "2073-05-18"},
    };
    for (const Case& c : cases) {
        const Vexel::TimeSpanText span = Vexel::TimeSpanOf(2147483647, c.timestamp);
        EXPECT_EQ(span.resourceId, "");
        EXPECT_EQ(span.date, c.date) << c.timestamp;
    }
    EXPECT_EQ(Vexel::TimeSpanOf(2592000, 0).date, "2010-01-01");
    // Nothing at all for a negative timestamp.
    const Vexel::TimeSpanText none = Vexel::TimeSpanOf(1000, -1);
    EXPECT_EQ(none.resourceId, "");
    EXPECT_EQ(none.date, "");
}

TEST(TimeSpan, TheCountFillsTheResourceTextLiterally)
{
    EXPECT_EQ(Vexel::FillCount("%d min", 5), "5 min");
    EXPECT_EQ(Vexel::FillCount("il y a %d h", 23), "il y a 23 h");
    // Other directives stay text: a resource is never used as a format.
    EXPECT_EQ(Vexel::FillCount("%s %n %d", 2), "%s %n 2");
    EXPECT_EQ(Vexel::FillCount("days", 2), "days");
}

}  // namespace
