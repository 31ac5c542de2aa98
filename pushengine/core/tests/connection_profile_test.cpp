#include <gtest/gtest.h>

#include "value_json.h"
#include "yx/core/connection_profile.h"

namespace {

YxDateTime at(int hour, int minute, int day = 1)
{
    YxDateTime t(int64_t{0});
    t.setDate(2001, 1, day, hour, minute, 0, 0);
    return t;
}

TEST(ConnectionProfile, AnEmptyProfileAnswersTheDefaults)
{
    const YxConnectionProfile profile;
    for (bool weekday : {true, false}) {
        for (bool offPeak : {true, false}) {
            bool forced = true;
            EXPECT_EQ(profile.getMode(weekday, offPeak, &forced), Yx_CONNECTION_MODE_ON_DEMAND);
            EXPECT_FALSE(forced);
            forced = true;
            EXPECT_EQ(profile.getFrequencySecs(weekday, offPeak, &forced), -1);
            EXPECT_FALSE(forced);
        }
        EXPECT_TRUE(profile.getDayStartTime(weekday, nullptr).isNull());
        EXPECT_TRUE(profile.getDayStopTime(weekday, nullptr).isNull());
    }
    EXPECT_TRUE(profile.getAllowGlobalOverride());
    EXPECT_FALSE(profile.isDefaultValue());
    // A value that is no map makes a profile without one: defaults, and writes go nowhere.
    YxConnectionProfile none{YxString(u"x")};
    EXPECT_TRUE(none.isNull());
    none.setMode(true, false, Yx_CONNECTION_MODE_ALWAYS_ON, true);
    EXPECT_EQ(none.getMode(true, false, nullptr), Yx_CONNECTION_MODE_ON_DEMAND);
}

// Each write lands at its own key path, beside what is there, with its forced flag in the
// parallel tree; the stored layout is what other components read.
TEST(ConnectionProfile, WritesKeepTheirSiblingsAndRecordTheirFlags)
{
    YxConnectionProfile profile;
    profile.setMode(true, false, Yx_CONNECTION_MODE_ALWAYS_ON, true);
    profile.setFrequencySecs(true, true, 1800, false);
    EXPECT_EQ(profile.getMode(true, false, nullptr), Yx_CONNECTION_MODE_ALWAYS_ON);
    EXPECT_EQ(profile.getFrequencySecs(true, true, nullptr), 1800);
    EXPECT_FALSE(profile.containsKey(YxConnectionProfile::kWeekendKey));
    const YxIntArrayMap weekday = profile.getIntArrayMap(YxConnectionProfile::kWeekdayKey);
    EXPECT_EQ(weekday.getIntArrayMap(YxConnectionProfile::kInWindowKey).getInt(YxConnectionProfile::kModeKey, 0), 3);
    EXPECT_EQ(weekday.getIntArrayMap(YxConnectionProfile::kOffPeakKey).getInt(YxConnectionProfile::kFrequencyKey, 0),
              1800);
    const YxIntArrayMap forcedOffPeak = profile.getIntArrayMap(YxConnectionProfile::kForcedFlagsKey)
                                            .getIntArrayMap(YxConnectionProfile::kWeekdayKey)
                                            .getIntArrayMap(YxConnectionProfile::kOffPeakKey);
    EXPECT_EQ(yx::test::toJson(forcedOffPeak.get(YxConnectionProfile::kFrequencyKey)), R"({"t": "bool", "v": false})");
    bool forced = false;
    profile.getMode(true, false, &forced);
    EXPECT_TRUE(forced);
    profile.setDayStartTime(false, at(7, 0), true);
    profile.getDayStartTime(false, &forced);
    EXPECT_TRUE(forced);
    EXPECT_EQ(profile.getMode(true, false, nullptr), Yx_CONNECTION_MODE_ALWAYS_ON);

    profile.clearForcedFlags();
    EXPECT_FALSE(profile.containsKey(YxConnectionProfile::kForcedFlagsKey));
    profile.getMode(true, false, &forced);
    EXPECT_FALSE(forced);
    EXPECT_EQ(profile.getMode(true, false, nullptr), Yx_CONNECTION_MODE_ALWAYS_ON);
    EXPECT_EQ(profile.getDayStartTime(false, nullptr).getHour(), 7);

    profile.setDefaultValue(true);
    profile.setAllowGlobalOverride(false);
    EXPECT_TRUE(profile.isDefaultValue());
    EXPECT_FALSE(profile.getAllowGlobalOverride());
    // A copy shares the data.
    YxConnectionProfile copy(static_cast<const YxObject&>(profile));
    copy.setMode(false, true, Yx_CONNECTION_MODE_PERIODIC, false);
    EXPECT_EQ(profile.getMode(false, true, nullptr), Yx_CONNECTION_MODE_PERIODIC);
}

YxConnectionProfile windows(bool withWeekendStop = true)
{
    YxConnectionProfile p;
    p.setDayStartTime(true, at(7, 0), false);
    p.setDayStopTime(true, at(21, 0), false);
    p.setDayStartTime(false, at(9, 0), false);
    if (withWeekendStop)
        p.setDayStopTime(false, at(18, 0), false);
    p.setMode(true, false, Yx_CONNECTION_MODE_ALWAYS_ON, false);
    p.setFrequencySecs(false, true, 900, false);
    return p;
}

TEST(ConnectionProfile, Equality)
{
    struct Row {
        const char* why;
        std::function<void(YxConnectionProfile&)> change;
        bool equal;
    };
    const Row rows[] = {
        {"unchanged", [](YxConnectionProfile&) {}, true},
        {"a start on another date", [](YxConnectionProfile& p) { p.setDayStartTime(true, at(7, 0, 9), false); }, true},
        {"forced flags, marker and override",
         [](YxConnectionProfile& p) {
             p.setMode(true, false, Yx_CONNECTION_MODE_ALWAYS_ON, true);
             p.setDefaultValue(true);
             p.setAllowGlobalOverride(false);
         },
         true},
        {"a mode", [](YxConnectionProfile& p) { p.setMode(false, false, Yx_CONNECTION_MODE_PERIODIC, false); }, false},
        {"a frequency", [](YxConnectionProfile& p) { p.setFrequencySecs(true, false, 60, false); }, false},
        {"a stop a minute later", [](YxConnectionProfile& p) { p.setDayStopTime(true, at(21, 1), false); }, false},
    };
    for (const Row& row : rows) {
        YxConnectionProfile changed = windows();
        row.change(changed);
        EXPECT_EQ(windows().equals(changed), row.equal) << row.why;
        EXPECT_EQ(changed.equals(windows()), row.equal) << row.why;
    }
    // A missing time makes profiles unequal, even when both miss it.
    EXPECT_FALSE(windows(false).equals(windows(false)));
    EXPECT_TRUE(YxConnectionProfile(YxObject()).equals(YxConnectionProfile(YxObject())));
    EXPECT_FALSE(windows().equals(YxConnectionProfile(YxObject())));
    EXPECT_FALSE(YxConnectionProfile(YxObject()).equals(windows()));
}

}  // namespace
