#include "tools_common/run_command.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "kwd/host/clock.h"
#include "kwd/locales.h"
#include "kwd/system.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Base;
using namespace Kwd::Locales;

namespace {

constexpr long long kEpoch = DateTime::kUnixEpochTicks;

DateTime FromUnixMs(long long ms)
{
    DateTime t;
    t.SetValue(TimeSpan(ms + kEpoch));
    return t;
}

long long ToUnixMs(const DateTime& t) { return t.GetTime().GetTicks() - kEpoch; }

// Python's zoneinfo judges: for each UTC instant the wall time, and for each wall time the UTC
// instant it means (fold 0), both as milliseconds since 1970 read as UTC.
std::vector<long long> AskZoneinfo(const std::string& zone, const std::string& direction,
                                   const std::vector<long long>& instants)
{
    std::ostringstream script;
    script << "import sys, datetime, zoneinfo\n"
              "z = zoneinfo.ZoneInfo('"
           << zone
           << "')\n"
              "utc = datetime.timezone.utc\n"
              "for line in sys.stdin:\n"
              "    ms = int(line)\n"
              "    t = datetime.datetime(1970, 1, 1) + datetime.timedelta(milliseconds=ms)\n"
              "    if '"
           << direction
           << "' == 'wall':\n"
              "        w = t.replace(tzinfo=utc).astimezone(z).replace(tzinfo=None)\n"
              "        print((w - datetime.datetime(1970, 1, 1)) // datetime.timedelta(milliseconds=1))\n"
              "    else:\n"
              "        print(int(t.replace(tzinfo=z).timestamp() * 1000))\n";
    // Named per process and question: the zones' tests run side by side.
    std::string stem = testing::TempDir() + "zoneinfo-" + std::to_string(getpid()) + "-" + direction;
    std::string scriptPath = stem + ".py";
    std::string inputPath = stem + ".txt";
    FILE* file = std::fopen(scriptPath.c_str(), "w");
    std::fputs(script.str().c_str(), file);
    std::fclose(file);
    file = std::fopen(inputPath.c_str(), "w");
    for (long long ms : instants) {
        std::fprintf(file, "%lld\n", ms);
    }
    std::fclose(file);
    std::vector<long long> answers;
    std::istringstream judged(vorn::tools::run_command("python3 " + scriptPath + " < " + inputPath).out);
    for (long long value = 0; judged >> value;) {
        answers.push_back(value);
    }
    std::remove(scriptPath.c_str());
    std::remove(inputPath.c_str());
    return answers;
}

// Every 30 minutes through the given years: every change of offset and its neighbourhood.
std::vector<long long> HalfHoursOf(std::initializer_list<int> years)
{
    std::vector<long long> instants;
    for (int year : years) {
        DateTime start;
        start.SetValue(year, 1, 1);
        for (long long ms = ToUnixMs(start); ms < ToUnixMs(start) + 366LL * 86400000; ms += 1800000) {
            instants.push_back(ms);
        }
    }
    return instants;
}

class ZoneAgainstZoneinfo : public testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(ZoneAgainstZoneinfo, WallTimesOfUtcInstantsAndBack)
{
    TimeZone zone;
    ASSERT_EQ(TimeZone::GetTimeZone(String(GetParam()), zone), E_SUCCESS);
    // Past years from the recorded changes, later ones from the zone's yearly rule.
    std::vector<long long> instants = HalfHoursOf({1987, 2011, 2041});
    std::vector<long long> walls = AskZoneinfo(GetParam(), "wall", instants);
    ASSERT_EQ(walls.size(), instants.size()) << "python3 zoneinfo did not answer";
    std::vector<long long> utcs = AskZoneinfo(GetParam(), "utc", instants);
    ASSERT_EQ(utcs.size(), instants.size());
    int wrong = 0;
    for (std::size_t i = 0; i < instants.size() && wrong < 5; ++i) {
        long long wall = ToUnixMs(zone.UtcTimeToWallTime(FromUnixMs(instants[i])));
        long long utc = ToUnixMs(zone.WallTimeToUtcTime(FromUnixMs(instants[i])));
        if (wall != walls[i] || utc != utcs[i]) {
            ++wrong;
            ADD_FAILURE() << GetParam() << " at " << FromUnixMs(instants[i]).ToString().ToUtf8() << ": wall " << wall
                          << " (zoneinfo " << walls[i] << "), utc " << utc << " (zoneinfo " << utcs[i] << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FourZones, ZoneAgainstZoneinfo,
                         testing::Values("Europe/Berlin", "America/New_York", "Australia/Sydney", "Asia/Seoul"));

TEST(TimeZone, RulesReadFromTheZoneData)
{
    TimeZone berlin;
    ASSERT_EQ(TimeZone::GetTimeZone(String(L"Europe/Berlin"), berlin), E_SUCCESS);
    EXPECT_EQ(berlin.GetRawOffset(), 60);
    EXPECT_EQ(berlin.GetDstSavings(), 60);
    ASSERT_TRUE(berlin.IsDstUsed());
    const TimeRule* start = berlin.GetDstStartingRule();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetMonth(), 3);
    EXPECT_EQ(start->GetWeek(), TimeRule::LAST_WEEK);
    EXPECT_EQ(start->GetDayOfWeek(), 1);  // Sunday
    EXPECT_EQ(berlin.GetDstEndingRule()->GetHour(), 3);

    TimeZone none;
    EXPECT_EQ(TimeZone::GetTimeZone(String(L"Mars/Olympus"), none), E_OBJ_NOT_FOUND);
    EXPECT_EQ(TimeZone::GetTimeZone(String(L"../../etc/passwd"), none), E_OBJ_NOT_FOUND);
}

TEST(TimeZone, AZoneBuiltFromRulesConvertsByThem)
{
    // Standard +1:00, daylight +2:00 from the last Sunday of March 2:00 to the last Sunday of
    // October 3:00, wall times.
    TimeZone zone(60, TimeRule(3, TimeRule::LAST_WEEK, 1, 2, 0, WALL_TIME),
                  TimeRule(10, TimeRule::LAST_WEEK, 1, 3, 0, WALL_TIME), 60, String(L"Rules/CET"));
    DateTime utc;
    utc.SetValue(2011, 3, 27, 0, 59, 59);
    EXPECT_EQ(zone.UtcTimeToWallTime(utc).ToString(), String(L"2011-03-27 01:59:59.000"));
    utc.SetValue(2011, 3, 27, 1, 0, 0);
    EXPECT_EQ(zone.UtcTimeToWallTime(utc).ToString(), String(L"2011-03-27 03:00:00.000"));
    DateTime wall;
    wall.SetValue(2011, 10, 30, 2, 30, 0);  // repeated: the first (daylight) reading
    EXPECT_EQ(zone.WallTimeToUtcTime(wall).ToString(), String(L"2011-10-30 00:30:00.000"));
    wall.SetValue(2011, 3, 27, 2, 30, 0);  // skipped: read with the offset before
    EXPECT_EQ(zone.WallTimeToUtcTime(wall).ToString(), String(L"2011-03-27 01:30:00.000"));

    TimeZone fixed(15, TimeRule(3, 15, 2, 0), TimeRule(10, 1, 1, true, 2, 0, WALL_TIME), 30, String(L"Rules/x"));
    utc.SetValue(2011, 6, 1);
    EXPECT_EQ(fixed.GetOffset(utc), 45);
}

TEST(LocaleManager, TakesLocaleAndZoneFromTheDeviceProfile)
{
    kwdhost::Host host("[device]\nlocale=ko_KR\nzone=Asia/Seoul\n");
    LocaleManager locales;
    ASSERT_EQ(locales.Construct(), E_SUCCESS);
    EXPECT_EQ(locales.GetSystemLocale().GetLocaleCodeString(), String(L"ko_KR"));
    EXPECT_EQ(locales.GetSystemTimeZone().GetId(), String(L"Asia/Seoul"));
    Collection::IList* nine = locales.GetAvailableTimeZonesN(9 * 60);
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nine->Contains(String(L"Asia/Tokyo")));
    EXPECT_FALSE(nine->Contains(String(L"Europe/Paris")));
    nine->RemoveAll(true);
    delete nine;

    // The virtual clock starts at 2011-03-01 09:00:00 UTC; Seoul is 9 hours ahead.
    DateTime now;
    ASSERT_EQ(System::SystemTime::GetCurrentTime(System::WALL_TIME, now), E_SUCCESS);
    EXPECT_EQ(now.ToString(), String(L"2011-03-01 18:00:00.000"));
    host.Advance(1500);
    System::SystemTime::GetCurrentTime(System::UTC_TIME, now);
    EXPECT_EQ(now.ToString(), String(L"2011-03-01 09:00:01.000"));  // whole seconds
    long long ticks = 0;
    System::SystemTime::GetTicks(ticks);
    EXPECT_EQ(ticks, 1500);
}

// The clock keeps the zone it read; a profile naming another zone, or none, must be followed
// at once, back and forth.
TEST(LocaleManager, FollowsTheProfileWhenItNamesAnotherZone)
{
    struct Case {
        const char* profile;
        const wchar_t* zone;
        const wchar_t* wall;  // at the virtual clock's start, 2011-03-01 09:00:00 UTC
    };
    const Case cases[] = {
        {"[device]\nzone=Asia/Seoul\n", L"Asia/Seoul", L"2011-03-01 18:00:00.000"},
        {"[device]\nzone=Europe/Berlin\n", L"Europe/Berlin", L"2011-03-01 10:00:00.000"},
        {"", L"GMT", L"2011-03-01 09:00:00.000"},
        {"[device]\nzone=No/Such_Zone\n", L"GMT", L"2011-03-01 09:00:00.000"},
        {"[device]\nzone=Asia/Seoul\n", L"Asia/Seoul", L"2011-03-01 18:00:00.000"},
    };
    for (const Case& c : cases) {
        kwdhost::Host host(c.profile);
        LocaleManager locales;
        ASSERT_EQ(locales.Construct(), E_SUCCESS);
        EXPECT_EQ(locales.GetSystemTimeZone().GetId(), String(c.zone)) << c.profile;
        DateTime now;
        ASSERT_EQ(System::SystemTime::GetCurrentTime(System::WALL_TIME, now), E_SUCCESS);
        EXPECT_EQ(now.ToString(), String(c.wall)) << c.profile;
    }
}

namespace {

std::vector<std::string> Ids(Collection::IList* list)
{
    std::vector<std::string> ids;
    for (int i = 0; i < list->GetCount(); ++i) {
        ids.push_back(static_cast<const String*>(list->GetAt(i))->ToUtf8());
    }
    list->RemoveAll(true);
    delete list;
    return ids;
}

}  // namespace

// The zones of an offset are read once; every call, the first or a later one, must give what
// each zone says of itself.
TEST(LocaleManager, ZonesByOffsetAgreeWithEachZoneOnEveryCall)
{
    kwdhost::Host host;
    LocaleManager locales;
    locales.Construct();
    std::vector<std::string> all = Ids(locales.GetAvailableTimeZonesN());
    for (int minutes : {0, 9 * 60, -5 * 60, 5 * 60 + 30, 5 * 60 + 45, -(3 * 60 + 30)}) {
        SCOPED_TRACE(minutes);
        std::vector<std::string> expected;
        for (const std::string& id : all) {
            TimeZone zone;
            if (!IsFailed(TimeZone::GetTimeZone(String(id.c_str()), zone)) && zone.GetRawOffset() == minutes) {
                expected.push_back(id);
            }
        }
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Ids(locales.GetAvailableTimeZonesN(minutes)), expected);
        EXPECT_EQ(Ids(locales.GetAvailableTimeZonesN(minutes)), expected);
    }
}

TEST(LocaleManager, DefaultsWithoutAProfile)
{
    kwdhost::Host host;
    LocaleManager locales;
    locales.Construct();
    EXPECT_EQ(locales.GetSystemLocale().GetLocaleCodeString(), String(L"en_US"));
    EXPECT_EQ(locales.GetSystemTimeZone().GetRawOffset(), 0);
}

TEST(SystemInfo, ValuesComeFromTheProfileWithTheirTypes)
{
    kwdhost::Host host("[system]\nModelName=QR-M2300\nScreenWidth=480\n[storage]\nMedia=1000\n");
    String model;
    EXPECT_EQ(System::SystemInfo::GetValue(String(L"ModelName"), model), E_SUCCESS);
    EXPECT_EQ(model, String(L"QR-M2300"));
    int width = 0;
    EXPECT_EQ(System::SystemInfo::GetValue(String(L"ScreenWidth"), width), E_SUCCESS);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(System::SystemInfo::GetValue(String(L"ModelName"), width), E_INVALID_FORMAT);
    EXPECT_EQ(System::SystemInfo::GetValue(String(L"Nothing"), model), E_OBJ_NOT_FOUND);
    long long available = 0;
    ASSERT_EQ(System::RuntimeInfo::GetValue(String(L"AvailableMediaStorage"), available), E_SUCCESS);
    EXPECT_EQ(available, 1000);
    std::FILE* song = std::fopen((host.HostPath("/Media/a.mp3")).c_str(), "w");
    std::fputs("0123456789", song);
    std::fclose(song);
    System::RuntimeInfo::GetValue(String(L"AvailableMediaStorage"), available);
    EXPECT_EQ(available, 990);
}

TEST(SecureRandom, FillsTheWholeBuffer)
{
    byte a[64] = {};
    byte b[64] = {};
    ASSERT_EQ(Security::SecureRandom::GetBytes(a, sizeof a), E_SUCCESS);
    ASSERT_EQ(Security::SecureRandom::GetBytes(b, sizeof b), E_SUCCESS);
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
    EXPECT_EQ(Security::SecureRandom::GetBytes(nullptr, 1), E_INVALID_ARG);
}

// Every locale's grouping judged by Debian's python3-babel, which writes numbers from the
// common locale data with code of its own: the mark, the group sizes (India groups by two
// past the first three) and the country's say (Swiss German, European Portuguese).
TEST(NumberFormatter, GroupsDigitsAsTheLocaleDataSays)
{
    const long long values[] = {0, 7, 999, 1000, -1000, 1234, 1234567, -1234567, 999999999999LL, LLONG_MAX, LLONG_MIN};
    const std::pair<const char*, const char*> locales[] = {
        {"en", "US"}, {"de", "DE"}, {"de", "CH"}, {"es", "ES"}, {"es", "MX"}, {"pt", "BR"},
        {"pt", "PT"}, {"fr", "FR"}, {"ru", "RU"}, {"pl", "PL"}, {"tr", "TR"}, {"fa", "IR"},
        {"ar", "EG"}, {"hi", "IN"}, {"ko", "KR"}, {"ja", "JP"}, {"de", ""},
    };
    // One line per locale and value; "--" keeps a negative number from reading as an option.
    std::string command =
        "/usr/bin/python3 -c 'import sys; from babel.numbers import format_decimal; "
        "a = sys.argv[2:]; "
        "print(\"\\n\".join(format_decimal(int(a[i + 1]), locale=a[i]) for i in range(0, len(a), 2)))' --";
    for (const auto& [language, country] : locales) {
        const std::string code = *country ? std::string(language) + "_" + country : std::string(language);
        for (long long value : values) {
            command += " " + code + " " + std::to_string(value);
        }
    }
    const auto outcome = vorn::tools::run_command(command);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.out;
    std::istringstream judged(outcome.out);
    for (const auto& [language, country] : locales) {
        NumberFormatter formatter;
        ASSERT_EQ(formatter.Construct(Locale(String(language), String(country))), E_SUCCESS);
        for (long long value : values) {
            std::string expected;
            ASSERT_TRUE(std::getline(judged, expected));
            String written;
            ASSERT_EQ(formatter.Format(value, written), E_SUCCESS);
            EXPECT_EQ(written.ToUtf8(), expected) << language << "_" << country << " " << value;
        }
    }
    // No language, or one the data does not know: grouped by three with ",".
    for (const char* language : {"", "xx"}) {
        NumberFormatter formatter;
        ASSERT_EQ(formatter.Construct(Locale(String(language), String())), E_SUCCESS);
        String written;
        ASSERT_EQ(formatter.Format(1234567, written), E_SUCCESS);
        EXPECT_EQ(written.ToUtf8(), "1,234,567") << language;
    }
    NumberFormatter unbuilt;
    String written(L"kept");
    EXPECT_EQ(unbuilt.Format(1, written), E_INVALID_STATE);
    EXPECT_EQ(written.ToUtf8(), "kept");
}

TEST(DateFormatter, WritesDaysAsTheLocaleDataSays)
{
    // A leap day, a day before the Gregorian reform (the calendar is Gregorian throughout),
    // the first and last days DateTime holds, and one whose fields are one digit.
    const int days[][3] = {{1990, 7, 15}, {2024, 2, 29}, {1500, 3, 1}, {1, 1, 1}, {9999, 12, 31}, {2005, 1, 2}};
    const std::pair<const char*, const char*> locales[] = {
        {"en", "US"}, {"en", "GB"}, {"de", "DE"}, {"de", "CH"}, {"fr", "FR"}, {"es", "ES"},
        {"pt", "BR"}, {"pt", "PT"}, {"pl", "PL"}, {"tr", "TR"}, {"ko", "KR"}, {"ja", "JP"},
        {"zh", "CN"}, {"sv", "SE"}, {"hi", "IN"}, {"it", "IT"}, {"de", ""},
    };
    // (Russian, Persian and Dutch are left out: the judge's locale data is a release older than
    // ours, and the two releases space a few of their dates apart differently.)
    const std::pair<DateStyle, const char*> styles[] = {{DateStyle::Full, "full"},
                                                        {DateStyle::Long, "long"},
                                                        {DateStyle::Medium, "medium"},
                                                        {DateStyle::Short, "short"}};
    std::string command =
        "/usr/bin/python3 -c 'import sys, datetime; from babel.dates import format_date; "
        "a = sys.argv[1:]; "
        "print(\"\\n\".join(format_date(datetime.date(int(a[i + 2]), int(a[i + 3]), int(a[i + 4])), a[i + 1], "
        "locale=a[i]) for i in range(0, len(a), 5)))'";
    for (const auto& [language, country] : locales) {
        const std::string code = *country ? std::string(language) + "_" + country : std::string(language);
        for (const auto& style : styles) {
            for (const auto& day : days) {
                command += " " + code + " " + style.second + " " + std::to_string(day[0]) + " " +
                           std::to_string(day[1]) + " " + std::to_string(day[2]);
            }
        }
    }
    const auto outcome = vorn::tools::run_command(command);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.out;
    std::istringstream judged(outcome.out);
    for (const auto& [language, country] : locales) {
        for (const auto& style : styles) {
            DateFormatter formatter;
            ASSERT_EQ(formatter.Construct(Locale(String(language), String(country)), style.first), E_SUCCESS);
            for (const auto& day : days) {
                std::string expected;
                ASSERT_TRUE(std::getline(judged, expected));
                DateTime date;
                // The time of day is not written, however late.
                ASSERT_EQ(date.SetValue(day[0], day[1], day[2], 23, 59, 59, 999), E_SUCCESS);
                String written;
                ASSERT_EQ(formatter.Format(date, written), E_SUCCESS);
                EXPECT_EQ(written.ToUtf8(), expected)
                    << language << "_" << country << " " << style.second << " " << day[0] << "-" << day[1];
            }
        }
    }
}

TEST(DateFormatter, RefusesLocalesTheDataDoesNotKnowAndWritesNothingUnbuilt)
{
    for (const char* language : {"", "xx", "zz"}) {
        DateFormatter formatter;
        EXPECT_EQ(formatter.Construct(Locale(String(language), String(L"US")), DateStyle::Medium), E_INVALID_ARG)
            << language;
        String written(L"kept");
        EXPECT_EQ(formatter.Format(DateTime(), written), E_INVALID_STATE);
        EXPECT_EQ(written.ToUtf8(), "kept");
    }
    // A known language with a country the data lacks writes the language's way.
    DateFormatter formatter;
    ASSERT_EQ(formatter.Construct(Locale(String(L"en"), String(L"QQ")), DateStyle::Medium), E_SUCCESS);
    EXPECT_EQ(formatter.Construct(Locale(String(L"en"), String(L"US")), DateStyle::Medium), E_INVALID_STATE);
    DateTime date;
    ASSERT_EQ(date.SetValue(1990, 7, 15), E_SUCCESS);
    String written;
    ASSERT_EQ(formatter.Format(date, written), E_SUCCESS);
    EXPECT_EQ(written.ToUtf8(), "Jul 15, 1990");
}
