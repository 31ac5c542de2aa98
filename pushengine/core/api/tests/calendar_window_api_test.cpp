// The calendar's window query over the recording store of a real account's calendar service:
// recurring appointments expanded as python3-dateutil expands the same rules, the window's
// edges, left-out and changed occurrences, the count per series and the overlap marks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "api_fixture.h"
#include "python_judge.h"
#include "yx/accounts/account_settings_mediator.h"
#include "yx/accounts/client_settings_mediator.h"
#include "yx/client_accounts/client_account.h"
#include "yx/api/calendar_api.h"
#include "yx/records/calendar_keys.h"
#include "yx/records/recurrence_rule.h"

namespace yx::test {
namespace {

int64_t utcMillis(int y, int mo, int d, int h = 0, int mi = 0)
{
    return YxDateTimeData::millisFromComponents(y, mo, d, h, mi, 0, 0);
}

constexpr int64_t kHour = 3600000;

YxAppointment single(const char16_t* summary, int64_t start, int64_t end)
{
    YxAppointment a;
    a.setSummary(YxString(summary));
    a.setStartTime(YxDateTime(start));
    a.setEndTime(YxDateTime(end));
    return a;
}

YxRecurrenceRule ruleOf(YxRecurrenceRuleFrequency frequency, int32_t interval = 1)
{
    YxRecurrenceRule rule;
    rule.setFrequency(frequency);
    if (interval != 1)
        rule.setInterval(interval);
    return rule;
}

YxAppointment series(const char16_t* summary, int64_t start, int32_t minutes, const YxRecurrenceRule& rule)
{
    YxAppointment a = single(summary, start, start + int64_t{minutes} * 60000);
    a.setRecurring(true);
    a.setRecurrenceRule(rule);
    return a;
}

class CalendarWindow : public ApiTest {
protected:
    void SetUp() override
    {
        calendar = activate(account(), kCalendar);
        ASSERT_NE(calendar, nullptr);
        ui([&] { appointments = dynamic_cast<MemoryDatabase*>(calendar->getSyncDatabase()); });
        ASSERT_NE(appointments, nullptr);
    }
    void store(std::vector<YxAppointment> stored)
    {
        ui([&] {
            appointments->items.clear();
            uint64_t id = 0;
            for (const YxAppointment& a : stored)
                appointments->items[++id] = a;
        });
    }
    struct Summary {
        uint64_t id;
        YxAppointment summary;
    };
    std::vector<Summary> window(int64_t from, int64_t to, const YxIntArrayMap& keys = YxIntArrayMap(YxObject()),
                                uint32_t maxCount = UINT32_MAX)
    {
        std::vector<Summary> found;
        ui([&] {
            YxObjectList summaries;
            const YxSyncItemIdentifierList ids = YxCalendarGetAppointmentSummaries(
                calendar, YxDateTime(from), YxDateTime(to), summaries, keys, maxCount);
            EXPECT_EQ(static_cast<uint32_t>(ids.size()), summaries.getSize());
            for (int32_t i = 0; i < ids.size(); ++i)
                found.push_back({MemoryDatabase::idOf(ids.get(i)), YxAppointment(summaries.getAt(i))});
        });
        return found;
    }
    static std::vector<int64_t> startsOf(const std::vector<Summary>& found)
    {
        std::vector<int64_t> starts;
        for (const Summary& s : found)
            starts.push_back(s.summary.getStartTime().getMillisValue());
        return starts;
    }

    YxClientSyncService* calendar = nullptr;
    MemoryDatabase* appointments = nullptr;
};

std::string stamp(int64_t millis)
{
    const YxDateTime t(millis);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", t.getYear(), t.getMonth(), t.getDay(), t.getHour(),
                  t.getMinute(), t.getSecond());
    return text;
}

// Series on the wall clock of a zone with daylight-saving time, each over a window, against
// dateutil: the same local time before and after the change, counts and ends of rules, left-out
// occurrences and a series begun decades before the window.
TEST_F(CalendarWindow, OccurrencesAreThoseDateutilExpands)
{
    const YxTimeZone berlin = YxTimeZone::getTimeZoneByName("Central Europe");
    ASSERT_FALSE(berlin.isNull());
    struct Row {
        const char* why;
        int64_t localStart;  // on the zone's wall clock
        YxRecurrenceRuleFrequency frequency;
        int32_t interval;
        int32_t count;                 // 0: none
        int64_t untilUtc;              // 0: none
        int64_t from, to;              // UTC
        std::vector<int64_t> leftOut;  // local starts
        int8_t weekdayInstance = 0;    // monthly and yearly: 0 on the day of the month, else on
                                       // the start's weekday, the n-th (-1 the last) of the month
    } rows[] = {
        {"daily, begun 20 years earlier, over the spring change",
         utcMillis(2006, 3, 20, 10),
         Yx_RRULE_DAILY,
         1,
         0,
         0,
         utcMillis(2026, 3, 24),
         utcMillis(2026, 4, 1),
         {}},
        {"daily over the autumn change",
         utcMillis(2025, 1, 1, 23, 30),
         Yx_RRULE_DAILY,
         1,
         0,
         0,
         utcMillis(2026, 10, 20),
         utcMillis(2026, 11, 2),
         {}},
        {"every other week",
         utcMillis(2025, 1, 6, 9, 30),
         Yx_RRULE_WEEKLY,
         2,
         0,
         0,
         utcMillis(2026, 2, 1),
         utcMillis(2026, 5, 1),
         {}},
        {"every third day with a count that ends inside",
         utcMillis(2026, 3, 1, 8),
         Yx_RRULE_DAILY,
         3,
         12,
         0,
         utcMillis(2026, 3, 20),
         utcMillis(2026, 5, 1),
         {}},
        {"daily until a day inside",
         utcMillis(2026, 3, 1, 8),
         Yx_RRULE_DAILY,
         1,
         0,
         utcMillis(2026, 3, 25, 12),
         utcMillis(2026, 3, 20),
         utcMillis(2026, 4, 1),
         {}},
        {"until before the window",
         utcMillis(2026, 3, 1, 8),
         Yx_RRULE_DAILY,
         1,
         0,
         utcMillis(2026, 3, 10),
         utcMillis(2026, 3, 20),
         utcMillis(2026, 4, 1),
         {}},
        {"monthly, begun years earlier",
         utcMillis(2019, 1, 15, 18),
         Yx_RRULE_MONTHLY,
         1,
         0,
         0,
         utcMillis(2026, 1, 1),
         utcMillis(2026, 12, 31),
         {}},
        {"yearly",
         utcMillis(2001, 7, 4, 12),
         Yx_RRULE_YEARLY,
         1,
         0,
         0,
         utcMillis(2020, 1, 1),
         utcMillis(2030, 1, 1),
         {}},
        {"daily with two left out",
         utcMillis(2026, 1, 1, 7),
         Yx_RRULE_DAILY,
         1,
         0,
         0,
         utcMillis(2026, 3, 26),
         utcMillis(2026, 4, 2),
         {utcMillis(2026, 3, 28, 7), utcMillis(2026, 3, 30, 7)}},
        {"monthly on the second Tuesday, begun years earlier",
         utcMillis(2019, 1, 8, 9),
         Yx_RRULE_MONTHLY,
         1,
         0,
         0,
         utcMillis(2026, 1, 1),
         utcMillis(2026, 12, 31),
         {},
         2},
        {"monthly on the last Friday, over the spring change",
         utcMillis(2025, 1, 31, 16),
         Yx_RRULE_MONTHLY,
         1,
         0,
         0,
         utcMillis(2026, 2, 1),
         utcMillis(2026, 5, 1),
         {},
         -1},
        {"yearly on the last Sunday of March, the day of the change",
         utcMillis(2010, 3, 28, 10),
         Yx_RRULE_YEARLY,
         1,
         0,
         0,
         utcMillis(2020, 1, 1),
         utcMillis(2030, 1, 1),
         {},
         -1},
    };
    static const char* const kFrequencies[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    constexpr int32_t kMinutes = 45;
    std::vector<std::string> questions;
    std::vector<std::vector<int64_t>> ours;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        YxRecurrenceRule rule = ruleOf(row.frequency, row.interval);
        // On the start's weekday, day of the month or day of the year, as dateutil takes them.
        const YxDateComponents at = YxDateTime(row.localStart).dt()->components();
        if (row.frequency == Yx_RRULE_WEEKLY)
            rule.setDayOfWeekMask(static_cast<uint8_t>(1u << at.dayOfWeek));
        if (row.frequency >= Yx_RRULE_MONTHLY && row.weekdayInstance != 0) {
            rule.setDayOfWeekMask(static_cast<uint8_t>(1u << at.dayOfWeek));
            rule.setDayInstanceNumber(row.weekdayInstance);
        } else if (row.frequency >= Yx_RRULE_MONTHLY) {
            rule.setByMonthDay(static_cast<uint8_t>(at.day));
        }
        if (row.frequency == Yx_RRULE_YEARLY)
            rule.setByMonth(static_cast<uint8_t>(at.month));
        if (row.count)
            rule.setCount(static_cast<uint32_t>(row.count));
        if (row.untilUtc)
            rule.setUntil(YxDateTime(row.untilUtc));
        const int64_t start = berlin.convertToUTC(YxDateTime(row.localStart)).getMillisValue();
        YxAppointment a = series(u"Standup", start, kMinutes, rule);
        a.setTimeZone(berlin);
        std::string leftOut;
        for (const int64_t local : row.leftOut) {
            a.addDeletedOccurrence(berlin.convertToUTC(YxDateTime(local)));
            leftOut += (leftOut.empty() ? "" : ",") + stamp(local);
        }
        store({a});
        ours.push_back(startsOf(window(row.from, row.to)));
        questions.push_back(stamp(row.localStart) + " Europe/Berlin " + kFrequencies[row.frequency] + " " +
                            std::to_string(row.interval) + " " + (row.count ? std::to_string(row.count) : "-") + " " +
                            (row.untilUtc ? stamp(row.untilUtc) : "-") + " " + std::to_string(kMinutes) + " " +
                            std::to_string(row.from) + " " + std::to_string(row.to) + " " +
                            (leftOut.empty() ? "-" : leftOut) + " " +
                            (row.weekdayInstance ? std::to_string(row.weekdayInstance) : "-"));
    }
    const std::vector<std::string> judged = askPython("occurrence_judge.py", questions);
    ASSERT_EQ(judged.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        std::string mine;
        for (const int64_t t : ours[i])
            mine += (mine.empty() ? "" : " ") + std::to_string(t);
        EXPECT_EQ(mine.empty() ? "-" : mine, judged[i]) << rows[i].why;
    }
    EXPECT_EQ(ours[0].size(), 8u) << "one a day";
    EXPECT_EQ(ours[0][5] - ours[0][4], 23 * kHour) << "the same wall clock across the change";
    EXPECT_TRUE(ours[5].empty()) << "until before the window";
}

// What lies on the window's edges, left-out and changed occurrences, the order of everything
// found and the count asked for per series.
TEST_F(CalendarWindow, TheWindowsEdgesAndTheSeriesOccurrences)
{
    const int64_t from = utcMillis(2026, 5, 4, 12), to = utcMillis(2026, 5, 6, 12);
    YxAppointment daily = series(u"Daily", utcMillis(2026, 5, 1, 11), 90, ruleOf(Yx_RRULE_DAILY));
    daily.addDeletedOccurrence(YxDateTime(utcMillis(2026, 5, 5, 11)));
    YxAppointment moved;
    moved.setRecurrenceId(YxDateTime(utcMillis(2026, 5, 6, 11)));
    moved.setStartTime(YxDateTime(utcMillis(2026, 5, 6, 9)));
    moved.setEndTime(YxDateTime(utcMillis(2026, 5, 6, 10)));
    moved.setSummary(YxString(u"Moved"));
    daily.addException(moved);
    // Ends exactly at the window's start: out.
    YxRecurrenceRule four = ruleOf(Yx_RRULE_DAILY);
    four.setCount(4);
    const YxAppointment atStart = series(u"Edge", utcMillis(2026, 5, 1, 11), 60, four);
    store({single(u"Before, into", from - kHour, from + kHour), single(u"Ends at the start", from - kHour, from),
           single(u"Starts at the end", to, to + kHour), single(u"Inside", from + 2 * kHour, from + 3 * kHour), daily,
           atStart});

    const std::vector<Summary> all = window(from, to);
    std::vector<std::string> seen;
    for (const Summary& s : all)
        seen.push_back(utf8(s.summary.getSummary()) + " " + std::to_string(s.id) + " " +
                       stamp(s.summary.getStartTime().getMillisValue()));
    EXPECT_EQ(seen, (std::vector<std::string>{"Before, into 1 20260504T110000", "Daily 5 20260504T110000",
                                              "Inside 4 20260504T140000", "Moved 5 20260506T090000"}));

    const std::vector<Summary> first = window(from, to, YxIntArrayMap(YxObject()), 1);
    seen.clear();
    for (const Summary& s : first)
        seen.push_back(utf8(s.summary.getSummary()));
    EXPECT_EQ(seen, (std::vector<std::string>{"Before, into", "Daily", "Inside"})) << "max count 1";

    YxIntArrayMap keys;
    keys.putBoolean(Yx_KEY_CALENDAR_SUMMARY, true);
    keys.putBoolean(Yx_KEY_CALENDAR_RECURRING, true);
    const std::vector<Summary> masked = window(from, to, keys);
    ASSERT_EQ(masked.size(), 4u);
    EXPECT_EQ(masked[1].summary.getCount(), 2) << "only the keys asked for";
    EXPECT_TRUE(masked[1].summary.isRecurring()) << "an occurrence is marked recurring";
    EXPECT_FALSE(masked[0].summary.hasRecurring());
}

// A series begun centuries before the window: every occurrence is reached by a step from the
// one before (a walk from the series' start again for each could not get past its horizon of
// 800 years, and costs the whole walk each time); a daily series over decades stops at its
// bound when no count is asked for; a window beyond the rule's reach is not walked to.
TEST_F(CalendarWindow, ASeriesBegunLongAgoStepsOnAndStopsAtItsBound)
{
    constexpr int64_t kTenDays = 240 * kHour;
    const int64_t start = utcMillis(1230, 1, 1, 6), from = utcMillis(2031, 1, 1), to = utcMillis(2041, 1, 1);
    store({series(u"Old", start, 30, ruleOf(Yx_RRULE_DAILY, 10))});
    std::vector<int64_t> expected;
    for (int64_t t = start + (from - start + kTenDays - 1) / kTenDays * kTenDays; t < to; t += kTenDays)
        expected.push_back(t);
    EXPECT_EQ(startsOf(window(from, to)), expected);

    store({series(u"Daily", utcMillis(2000, 1, 1, 6), 30, ruleOf(Yx_RRULE_DAILY))});
    const std::vector<int64_t> starts = startsOf(window(utcMillis(2000, 1, 1), utcMillis(2040, 1, 1)));
    ASSERT_EQ(starts.size(), size_t{kMaxOccurrencesPerSeries});
    EXPECT_EQ(starts.back(), utcMillis(2000, 1, 1, 6) + int64_t{kMaxOccurrencesPerSeries - 1} * 24 * kHour);

    // A window at the end of time, where the wall clock of the series' zone wraps: beyond the
    // rule's reach, so nothing, at once (a walk there one day at a time would never end).
    YxAppointment zoned = series(u"Zoned", utcMillis(2020, 1, 1, 9), 30, ruleOf(Yx_RRULE_DAILY));
    zoned.setTimeZone(YxTimeZone::getTimeZoneByName("Central Europe"));
    store({zoned});
    EXPECT_TRUE(window(INT64_MAX - kHour, INT64_MAX).empty());
}

// Overlapping appointments are marked, back-to-back ones are not; the single-appointment reads
// tell the same; a template without the flag gets none.
TEST_F(CalendarWindow, OverlapsAreMarkedBackToBackIsNot)
{
    const int64_t day = utcMillis(2026, 6, 1);
    store({single(u"A", day + 10 * kHour, day + 11 * kHour),
           single(u"B", day + 10 * kHour + kHour / 2, day + 11 * kHour + kHour / 2),
           single(u"C", day + 11 * kHour + kHour / 2, day + 12 * kHour),
           series(u"S", day - 24 * kHour + 14 * kHour, 60, ruleOf(Yx_RRULE_DAILY)),
           single(u"D", day + 14 * kHour + kHour / 2, day + 15 * kHour)});
    std::vector<std::string> marks;
    for (const Summary& s : window(day, day + 24 * kHour))
        marks.push_back(utf8(s.summary.getSummary()) +
                        (s.summary.getBoolean(Yx_KEY_CALENDAR_HAS_CONFLICT, false) ? " conflict" : ""));
    EXPECT_EQ(marks, (std::vector<std::string>{"A conflict", "B conflict", "C", "S conflict", "D conflict"}));

    YxIntArrayMap noFlag;
    noFlag.putBoolean(Yx_KEY_CALENDAR_SUMMARY, true);
    for (const Summary& s : window(day, day + 24 * kHour, noFlag))
        EXPECT_FALSE(s.summary.containsKey(Yx_KEY_CALENDAR_HAS_CONFLICT));

    ui([&] {
        const struct {
            uint64_t id;
            bool conflict;
        } reads[] = {{1, true}, {2, true}, {3, false}, {5, true}};
        for (const auto& read : reads) {
            const Held id(read.id);
            const YxAppointment a = YxCalendarGetAppointment(calendar, id, YxIntArrayMap(YxObject()));
            EXPECT_EQ(a.getBoolean(Yx_KEY_CALENDAR_HAS_CONFLICT, false), read.conflict) << read.id;
        }
        const Held s(4);
        const YxAppointment occurrence =
            YxCalendarGetAppointmentOccurrence(calendar, s, YxDateTime(day + 14 * kHour), YxIntArrayMap(YxObject()));
        EXPECT_EQ(occurrence.getStartTime().getMillisValue(), day + 14 * kHour);
        EXPECT_TRUE(occurrence.getBoolean(Yx_KEY_CALENDAR_HAS_CONFLICT, false)) << "overlaps D";
        const Held missing(9);
        EXPECT_TRUE(YxCalendarGetAppointment(calendar, missing, YxIntArrayMap(YxObject())).isNull());
        EXPECT_TRUE(YxCalendarGetAppointment(nullptr, missing, YxIntArrayMap(YxObject())).isNull());
    });
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

// Appointments by summary and start (milliseconds do not count, seconds do), by local day
// (latest first, a series by its first occurrence only), and the folder cleared.
TEST_F(CalendarWindow, TheStoresOwnLookupsAndTheClear)
{
    const int64_t start = utcMillis(2026, 7, 1, 9);
    YxAppointment later = single(u"Plan", start + 1000, start + kHour);
    store({single(u"Plan", start + 250, start + kHour), single(u"plan", start, start + kHour), later,
           single(u"Plan", start - 24 * kHour, start + 2 * kHour),
           series(u"Daily", utcMillis(2026, 6, 1, 8), 30, ruleOf(Yx_RRULE_DAILY))});
    ui([&] {
        const YxObjectList found = YxCalendarGetAppointmentsBySummaryAndStartTime(calendar, nullptr, YxString(u"Plan"),
                                                                                  YxDateTime(start + 999));
        ASSERT_EQ(found.getSize(), 1u);
        EXPECT_EQ(YxAppointment(found.getAt(0)).getStartTime().getMillisValue(), start + 250);
        YxSyncItemIdentifier* first = nullptr;
        EXPECT_EQ(YxCalendarGetAppointmentBySummaryAndStartTime(calendar, nullptr, YxString(u"Plan"), YxDateTime(start),
                                                                &first),
                  yx::kOk);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(MemoryDatabase::idOf(first), 1u);
        first->release();
        EXPECT_EQ(YxCalendarGetAppointmentBySummaryAndStartTime(calendar, nullptr, YxString(u"Plan"),
                                                                YxDateTime(start + 2000), &first),
                  yx::kNotFound);
        EXPECT_EQ(YxCalendarGetAppointmentBySummaryAndStartTime(nullptr, nullptr, YxString(u"Plan"), YxDateTime(start),
                                                                &first),
                  yx::kFailed);
        EXPECT_EQ(idsOf(YxCalendarGetAppointmentsByDate(calendar, nullptr, YxDateTime(utcMillis(2026, 7, 1, 15)))),
                  (std::vector<uint64_t>{3, 1, 2, 4}))
            << "the series began in June: not that day";

        EXPECT_EQ(YxCalendarClearAppointments(calendar, nullptr), yx::kOk);
        EXPECT_TRUE(appointments->items.empty());
        EXPECT_EQ(YxCalendarClearAppointments(nullptr, nullptr), yx::kFailed);
    });
}

}  // namespace
}  // namespace yx::test

namespace yx::test {
namespace {

// The folder sync mode the calendar settings hold decides first; a folder the sync map does not
// know has no flag of its own to read or write.
TEST_F(CalendarWindow, TheFolderSyncModeDecidesBeforeTheFoldersFlag)
{
    ui([&] {
        const Held folder(7);
        bool flag = true;
        EXPECT_EQ(YxCalendarGetFolderSyncMode(calendar), 0);
        EXPECT_EQ(YxCalendarGetFolderSyncFlag(calendar, folder, flag), yx::kOk);
        EXPECT_FALSE(flag) << "mode 0: the default folder only";
        YxSettingsMediator* settings = calendar->getAccount()->getSettingsMediator()->getSettingsMediator(257);
        ASSERT_NE(settings, nullptr);
        for (const auto& [mode, result, expected] :
             {std::tuple{2, yx::kOk, true}, std::tuple{1, yx::kNotFound, false}}) {
            SCOPED_TRACE(mode);
            ASSERT_EQ(settings->setValue(0, 6, YxInteger(mode), false, false, false), yx::kOk);
            settings->commit();
            EXPECT_EQ(YxCalendarGetFolderSyncMode(calendar), mode);
            flag = !expected;
            EXPECT_EQ(YxCalendarGetFolderSyncFlag(calendar, folder, flag), result);
            if (result == yx::kOk)
                EXPECT_EQ(flag, expected);
        }
        EXPECT_EQ(YxCalendarSetFolderSyncFlag(calendar, folder, true), yx::kNotFound) << "not in the sync map";
        EXPECT_EQ(YxCalendarGetFolderSyncFlag(nullptr, folder, flag), yx::kFailed);
    });
}

}  // namespace
}  // namespace yx::test
