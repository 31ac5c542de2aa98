#include "yx/records/recurrence_rule.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calendar_dates.h"
#include "appointment_log.h"
#include "tools_common/run_command.h"

namespace {

using yx::test::at;
using yx::test::shown;

// Weekdays as YxDateTime counts them.
enum : uint8_t { kSun = 1, kMon = 2, kTue = 4, kWed = 8, kThu = 16, kFri = 32, kSat = 64 };

struct RuleSpec {
    uint8_t frequency = Yx_RRULE_DAILY;
    int32_t interval = 0;  // absent
    uint8_t mask = 0;      // absent
    uint8_t monthDay = 0;  // absent
    uint8_t month = 0;     // absent
    int8_t instance = 1;
    int8_t weekStart = 0;
    uint32_t count = 0;  // absent
    YxDateTime until;

    YxRecurrenceRule make() const
    {
        YxRecurrenceRule rule{YxIntArrayMap()};
        rule.setFrequency(static_cast<YxRecurrenceRuleFrequency>(frequency));
        if (interval)
            rule.setInterval(interval);
        if (mask)
            rule.setDayOfWeekMask(mask);
        if (monthDay)
            rule.setByMonthDay(monthDay);
        if (month)
            rule.setByMonth(month);
        if (instance != 1)
            rule.setDayInstanceNumber(instance);
        rule.setFirstDayOfWeek(weekStart);
        if (count)
            rule.setCount(count);
        if (!until.isNull())
            rule.setUntil(until);
        return rule;
    }
};

std::string nth(const RuleSpec& spec, const YxDateTime& start, uint32_t n)
{
    bool pastEnd = false;
    const YxDateTime found = spec.make().getNthOccurrence(start, n, &pastEnd);
    return pastEnd ? "past end (" + shown(found) + ")" : shown(found);
}

TEST(RecurrenceRule, TheNthOccurrenceOfEachKindOfRule)
{
    struct Case {
        const char* why;
        RuleSpec rule;
        YxDateTime start;
        uint32_t n;
        std::string expected;
    };
    const Case cases[] = {
        {"daily, interval 2", {.interval = 2}, at(2023, 5, 1, 9, 30), 3, "2023-05-05 09:30"},
        {"weekly Mon+Wed from a Tuesday",
         {.frequency = 1, .mask = kMon | kWed},
         at(2023, 5, 2, 8),
         1,
         "2023-05-03 08:00"},
        {"weekly Monday every 2nd week",
         {.frequency = 1, .interval = 2, .mask = kMon},
         at(2023, 5, 1, 8),
         2,
         "2023-05-15 08:00"},
        {"monthly 31 in February", {.frequency = 2, .monthDay = 31}, at(2023, 1, 31, 7), 2, "2023-02-28 07:00"},
        {"second Tuesday", {.frequency = 2, .mask = kTue, .instance = 2}, at(2023, 5, 1), 1, "2023-05-09 00:00"},
        {"second Tuesday, start after it",
         {.frequency = 2, .mask = kTue, .instance = 2},
         at(2023, 5, 10),
         1,
         "2023-06-13 00:00"},
        {"last Friday", {.frequency = 2, .mask = kFri, .instance = -1}, at(2023, 5, 1), 1, "2023-05-26 00:00"},
        {"last Friday, third", {.frequency = 2, .mask = kFri, .instance = -1}, at(2023, 5, 1), 3, "2023-07-28 00:00"},
        {"instance 0 is the last too",
         {.frequency = 2, .mask = kFri, .instance = 0},
         at(2023, 5, 1),
         1,
         "2023-05-26 00:00"},
        {"29 February yearly",
         {.frequency = 3, .monthDay = 29, .month = 2},
         at(2024, 2, 29, 12),
         2,
         "2025-02-28 12:00"},
        {"29 February every 2 years",
         {.frequency = 3, .interval = 2, .monthDay = 29, .month = 2},
         at(2024, 2, 29, 12),
         2,
         "2026-02-28 12:00"},
        {"yearly last Sunday of March",
         {.frequency = 3, .mask = kSun, .month = 3, .instance = -1},
         at(2023, 1, 1),
         2,
         "2024-03-31 00:00"},
        {"count 5, n 6", {.count = 5}, at(2023, 5, 1), 6, "past end (2023-05-01 00:00)"},
        {"count 5, n 5", {.count = 5}, at(2023, 5, 1), 5, "2023-05-05 00:00"},
        {"until before the found date",
         {.until = at(2023, 5, 4, 23)},
         at(2023, 5, 1, 10),
         5,
         "past end (2023-05-01 10:00)"},
        {"on the until date itself, whatever its time",
         {.until = at(2023, 5, 5, 0)},
         at(2023, 5, 1, 10),
         5,
         "2023-05-05 10:00"},
        {"frequency 4", {.frequency = 4}, at(2023, 5, 1), 1, "past end (2023-05-01 00:00)"},
        {"n = 0", {.frequency = 1, .mask = kWed}, at(2023, 5, 1, 6), 0, "2023-05-01 06:00"},
        {"n = 0 after the until date", {.until = at(2023, 4, 30)}, at(2023, 5, 1), 0, "past end (2023-05-01 00:00)"},
        {"monthly with neither day nor mask", {.frequency = 2}, at(2023, 5, 1), 1, "past end (2023-05-01 00:00)"},
        {"a year boundary", {.frequency = 1, .mask = kMon}, at(2023, 12, 30), 1, "2024-01-01 00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nth(c.rule, c.start, c.n), c.expected) << c.why;
}

TEST(RecurrenceRule, AnUnknownFrequencyIsLogged)
{
    bool pastEnd = false;
    const auto lines = yx::test::appointmentLog(
        [&] { RuleSpec{.frequency = 4}.make().getNthOccurrence(at(2023, 5, 1), 1, &pastEnd); });
    EXPECT_TRUE(pastEnd);
    EXPECT_EQ(lines, std::vector<std::string>{"Unknown recurrence frequency 4"});
}

TEST(RecurrenceRule, ANullStartIsAnsweredAsItIs)
{
    bool pastEnd = true;
    EXPECT_TRUE(RuleSpec{}.make().getNthOccurrence(YxDateTime(), 1, &pastEnd).isNull());
    EXPECT_TRUE(pastEnd) << "left unwritten";
    EXPECT_EQ(shown(RuleSpec{}.make().getNthOccurrence(at(2023, 5, 1), 2, nullptr)), "2023-05-02 00:00");
}

// n and the interval come from the server: (n + 1) x 366 x interval is far past 32 bits (and
// at their largest past 64), and without a cap the walk would step through billions of days
// (a fault shows as this test never ending, or as an overflow under the sanitizer).
TEST(RecurrenceRule, AServersHugeHorizonIsCappedAndAnsweredPastEnd)
{
    struct Case {
        RuleSpec rule;
        uint32_t n;
        std::string expected;
    };
    const Case cases[] = {
        {{.frequency = 3, .interval = 5867442, .monthDay = 1, .month = 6}, 1, "2023-06-01 00:00"},
        {{.frequency = 3, .interval = 5867442, .monthDay = 1, .month = 6}, 2, "past end (2023-05-01 00:00)"},
        {{.frequency = 0, .interval = 0x7FFFFFFF}, 2, "past end (2023-05-01 00:00)"},
        {{.frequency = 3, .monthDay = 1, .month = 6}, 0xFFFFFFFF, "past end (2023-05-01 00:00)"},
        {{.frequency = 0, .interval = 3}, 0x40000000, "past end (2023-05-01 00:00)"},
        {{.frequency = 3, .monthDay = 1, .month = 6}, 700, "2722-06-01 00:00"},
        {{.frequency = 3, .interval = 0x7FFFFFFF, .monthDay = 1, .month = 6},
         0xFFFFFFFF,
         "past end (2023-05-01 00:00)"},
        {{.frequency = 2, .interval = 0x7FFFFFFF, .monthDay = 1}, 0xFFFFFFFF, "past end (2023-05-01 00:00)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nth(c.rule, at(2023, 5, 1), c.n), c.expected) << c.n;
}

TEST(RecurrenceRule, TheEstimateOfOccurrences)
{
    struct Case {
        RuleSpec rule;
        YxDateTime from, to;
        int32_t expected;
    };
    const Case cases[] = {
        {{}, at(2023, 1, 1), at(2023, 12, 31), 342},
        {{.interval = 2}, at(2023, 1, 1), at(2023, 12, 31), 171},
        {{.frequency = 1, .mask = kMon | kWed | kFri}, at(2023, 1, 1), at(2023, 12, 31), 145},
        {{.frequency = 2, .monthDay = 3}, at(2023, 1, 1), at(2023, 12, 31), 11},
        {{.frequency = 3}, at(2020, 1, 1), at(2023, 12, 31), 2},
        {{.frequency = 3, .month = 6}, at(2020, 1, 1), at(2030, 12, 31), 5},
        {{.month = 2}, at(2023, 1, 1), at(2025, 12, 31), 53},
        {{}, at(2023, 2, 1), at(2023, 1, 1), 0},
        {{}, YxDateTime(), at(2023, 1, 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rule.make().getNumOccurencesBetween(c.from, c.to), c.expected)
            << shown(c.from) << " to " << shown(c.to);
}

TEST(RecurrenceRule, ComparingIgnoresWeekStartAndLength)
{
    RuleSpec a{.frequency = 1, .interval = 2, .mask = kMon};
    RuleSpec b = a;
    b.weekStart = 1;
    b.count = 9;
    b.until = at(2030, 1, 1);
    EXPECT_TRUE(a.make().equalsIgnoreWeekStartAndLength(b.make()));
    RuleSpec withDefaults{.frequency = 1, .interval = 1, .mask = kMon};
    RuleSpec c = a;
    c.interval = 0;
    EXPECT_TRUE(withDefaults.make().equalsIgnoreWeekStartAndLength(c.make())) << "an absent interval reads 1";
    for (RuleSpec other :
         {RuleSpec{.frequency = 2, .interval = 2, .mask = kMon}, RuleSpec{.frequency = 1, .interval = 3, .mask = kMon},
          RuleSpec{.frequency = 1, .interval = 2, .mask = kTue},
          RuleSpec{.frequency = 1, .interval = 2, .mask = kMon, .monthDay = 4},
          RuleSpec{.frequency = 1, .interval = 2, .mask = kMon, .month = 4},
          RuleSpec{.frequency = 1, .interval = 2, .mask = kMon, .instance = 2}})
        EXPECT_FALSE(a.make().equalsIgnoreWeekStartAndLength(other.make()));
}

TEST(RecurrenceRule, TheLongestReminderEachFrequencyAllows)
{
    const int32_t expected[] = {1439, 10079, 40319, 524159, 1439};
    for (uint8_t f = 0; f < 5; ++f)
        EXPECT_EQ(RuleSpec{.frequency = f}.make().getMaxValidReminderMinutes(), expected[f]) << int(f);
}

TEST(RecurrenceRule, ValidationChecksTheTypeOfEveryKey)
{
    const RuleSpec full{.frequency = 2, .interval = 3, .mask = kMon, .count = 2, .until = at(2030, 1, 1)};
    EXPECT_TRUE(full.make().isValidObject());
    EXPECT_FALSE(YxRecurrenceRule(YxObject()).isValidObject()) << "a null map";
    for (int32_t key = Yx_KEY_CALENDAR_RRULE_FREQUENCY; key <= Yx_KEY_CALENDAR_RRULE_UNTIL; ++key) {
        YxRecurrenceRule rule{YxIntArrayMap()};
        rule.put(key, YxString(u"x"));
        const auto lines = yx::test::appointmentLog([&] { EXPECT_FALSE(rule.isValidObject()) << std::hex << key; });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("is invalid type"), std::string::npos) << lines[0];
        rule.put(key, YxObject());
        EXPECT_TRUE(rule.isValidObject()) << "a present null is no fault";
    }
}

// dateutil's rrule judges the walk where the two agree by definition: month days 1 to 28,
// instances 1 to 4 and -1, non-empty masks. Weekdays are converted here, never in the engine.
TEST(RecurrenceRule, AgreesWithDateutilOnTwoThousandSeededRules)
{
    constexpr int kRules = 2000;
    constexpr uint32_t kOccurrences = 12;
    std::mt19937 random(20261231);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<RuleSpec> rules;
    std::vector<YxDateTime> starts;
    std::ostringstream lines;
    for (int i = 0; i < kRules; ++i) {
        RuleSpec r;
        r.frequency = static_cast<uint8_t>(i % 4);
        r.interval = pick(1, 5);
        r.weekStart = static_cast<int8_t>(pick(0, 6));
        const bool byWeekday = r.frequency == Yx_RRULE_WEEKLY || (r.frequency >= Yx_RRULE_MONTHLY && pick(0, 1));
        if (byWeekday)
            r.mask = static_cast<uint8_t>(pick(1, 127));
        if (r.frequency >= Yx_RRULE_MONTHLY) {
            if (byWeekday) {
                const int8_t instances[] = {1, 2, 3, 4, -1};
                r.instance = instances[pick(0, 4)];
            } else {
                r.monthDay = static_cast<uint8_t>(pick(1, 28));
            }
        }
        if (r.frequency == Yx_RRULE_YEARLY && pick(0, 2))
            r.month = static_cast<uint8_t>(pick(1, 12));
        const YxDateTime start = at(pick(1990, 2037), pick(1, 12), pick(1, 28), pick(0, 23), pick(0, 59));
        switch (pick(0, 2)) {
            case 0: r.count = static_cast<uint32_t>(pick(1, 15)); break;
            case 1: r.until = YxDateTime(start.getMillisValue() + int64_t{pick(0, 4 * 366)} * 86400000); break;
            default: break;
        }
        char untilText[16] = "-";
        if (!r.until.isNull())
            std::snprintf(untilText, sizeof untilText, "%04d%02d%02d", r.until.getYear(), r.until.getMonth(),
                          r.until.getDay());
        char startText[16];
        std::snprintf(startText, sizeof startText, "%04d%02d%02d%02d%02d", start.getYear(), start.getMonth(),
                      start.getDay(), start.getHour(), start.getMinute());
        lines << int(r.frequency) << ' ' << r.interval << ' ' << int(r.mask) << ' ' << int(r.monthDay) << ' '
              << int(r.month) << ' ' << int(r.instance) << ' ' << int(r.weekStart) << ' ' << r.count << ' ' << untilText
              << ' ' << startText << ' ' << kOccurrences << '\n';
        rules.push_back(r);
        starts.push_back(start);
    }
    const std::string input = ::testing::TempDir() + "rrules_" + std::to_string(getpid());
    {
        std::FILE* file = std::fopen(input.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(lines.str().c_str(), file);
        std::fclose(file);
    }
    const auto judged = vorn::tools::run_command("python3 '" + std::string(YX_CALENDAR_JUDGES_DIR) +
                                                 "/rrule_judge.py' < '" + input + "'");
    std::remove(input.c_str());
    ASSERT_EQ(judged.exit_code, 0) << judged.err;
    std::istringstream answers(judged.out);
    int compared = 0;
    for (int i = 0; i < kRules; ++i) {
        std::string answer;
        ASSERT_TRUE(std::getline(answers, answer)) << "rule " << i;
        std::istringstream dates(answer);
        std::vector<std::string> expected;
        for (std::string d; dates >> d;)
            expected.push_back(d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2));
        const YxRecurrenceRule rule = rules[i].make();
        for (uint32_t n = 1; n <= kOccurrences; ++n) {
            bool pastEnd = false;
            const YxDateTime found = rule.getNthOccurrence(starts[i], n, &pastEnd);
            const std::string got = pastEnd ? "past end" : shown(found).substr(0, 10);
            const std::string want = n <= expected.size() ? expected[n - 1] : "past end";
            ASSERT_EQ(got, want) << "rule " << i << " n " << n << ": " << lines.str().substr(0, 0) << "freq "
                                 << int(rules[i].frequency) << " from " << shown(starts[i]);
            if (!pastEnd)
                EXPECT_EQ(found.getHour() * 60 + found.getMinute(), starts[i].getHour() * 60 + starts[i].getMinute());
            ++compared;
        }
    }
    EXPECT_EQ(compared, kRules * int(kOccurrences));
}

// Where the rule differs from dateutil by definition: a month day past a month's end falls on
// its last day instead of skipping the month.
TEST(RecurrenceRule, AMonthDayPastTheMonthsEndFallsOnItsLastDay)
{
    struct Case {
        RuleSpec rule;
        YxDateTime start;
        uint32_t n;
        std::string expected;
    };
    const Case cases[] = {
        {{.frequency = 2, .monthDay = 31}, at(2023, 1, 31), 2, "2023-02-28 00:00"},
        {{.frequency = 2, .monthDay = 31}, at(2023, 1, 31), 4, "2023-04-30 00:00"},
        {{.frequency = 2, .monthDay = 30}, at(2024, 1, 30), 2, "2024-02-29 00:00"},
        {{.frequency = 2, .monthDay = 29}, at(2023, 2, 1), 1, "2023-02-28 00:00"},
        {{.frequency = 2, .interval = 3, .monthDay = 31}, at(2023, 3, 31), 2, "2023-06-30 00:00"},
        {{.frequency = 3, .monthDay = 29, .month = 2}, at(2023, 1, 1), 1, "2023-02-28 00:00"},
        {{.frequency = 3, .monthDay = 29, .month = 2}, at(2023, 1, 1), 2, "2024-02-29 00:00"},
        {{.frequency = 3, .monthDay = 31, .month = 4}, at(2023, 1, 1), 1, "2023-04-30 00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nth(c.rule, c.start, c.n), c.expected) << shown(c.start) << " n " << c.n;
}

}  // namespace
