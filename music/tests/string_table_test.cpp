#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "kwdhost/host.h"
#include "music/string/string_table.h"

using Kwd::Base::String;

namespace {

std::string Utf8(const String& text) { return text.ToUtf8(); }

// A device of `locale` (and `settings` lines) whose string folders hold the given files.
class Strings {
public:
    Strings(const std::string& locale, const std::map<std::string, std::string>& folders,
            const std::string& settings = std::string())
        : host("[device]\nlocale=" + locale + "\nzone=Europe/London\n[settings]\n" + settings, "orvane")
    {
        for (const auto& [folder, content] : folders) {
            std::string path = host.HostPath("/Res/String/" + folder + "/strings.xml");
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path, std::ios::binary) << content;
        }
        host.Call([] { StringTable::Create(); });
    }
    ~Strings()
    {
        host.Call([] { StringTable::Destroy(); });
    }
    std::string Get(const char* id)
    {
        std::string text;
        host.Call([&] { text = Utf8(StringTable::ms_this->GetString(String(id))); });
        return text;
    }
    template <typename Work>
    std::string On(Work work)
    {
        std::string text;
        host.Call([&] { text = Utf8(work(*StringTable::ms_this)); });
        return text;
    }

    kwdhost::Host host;
};

std::string File(const std::string& text)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources><string name=\"STR_WHERE\">" + text +
           "</string></resources>\n";
}

const char* kTexts =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>"
    "<string name=\"STR_AM\">AM</string><string name=\"STR_PM\">PM</string>"
    "<string name=\"STR_MAR\">Mar</string><string name=\"STR_JAN\">Jan</string>"
    "<string name=\"STR_DEC\">Dec</string>"
    "<string name=\"STR_GENRE_POP\">Pop</string><string name=\"STR_GENRE_CLASSIC\">Classic</string>"
    "<item name=\"STR_AMP\">Rock & Roll</item>"
    "<string name=\"STR_LINES\">one\\ntwo</string>"
    "<string name=\"STR_ARG\">Buy %s now</string>"
    "<string name=\"STR_EMPTY\"></string>"
    "<string name=\"STR_TWICE\">first</string><string name=\"STR_TWICE\">second</string>"
    "</resources>\n";

}  // namespace

TEST(StringTable, TheLocalesFolderFallsBackToTheLanguageThenEnglishThenValues)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> folders;
        const char* expected;
    };
    const Case cases[] = {
        {"language and country", {{"values-ko-rKR", File("ko-KR")}, {"values-ko", File("ko")}}, "ko-KR"},
        {"an empty country file", {{"values-ko-rKR", ""}, {"values-ko", File("ko")}}, "ko"},
        {"language only", {{"values-ko", File("ko")}, {"values-en", File("en")}}, "ko"},
        {"english", {{"values-fr", File("fr")}, {"values-en", File("en")}, {"values", File("default")}}, "en"},
        {"an empty english file", {{"values-en", ""}, {"values", File("default")}}, "default"},
        {"default only", {{"values", File("default")}}, "default"},
        {"nothing at all", {}, ""},
        {"a file not UTF-8", {{"values-ko", File("\xff\xfe")}}, ""},
        {"no resources root", {{"values-ko", "<strings><string name=\"STR_WHERE\">x</string></strings>"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strings strings("ko_KR", c.folders);
        EXPECT_EQ(strings.Get("STR_WHERE"), c.expected);
    }
}

TEST(StringTable, TextsKeepAmpersandsLineBreaksAndWideArguments)
{
    Strings strings("en_GB", {{"values-en", kTexts}});
    EXPECT_EQ(strings.Get("STR_AMP"), "Rock & Roll");
    EXPECT_EQ(strings.Get("STR_LINES"), "one\ntwo");
    EXPECT_EQ(strings.Get("STR_ARG"), "Buy %ls now");
    EXPECT_EQ(strings.Get("STR_EMPTY"), "");
    EXPECT_EQ(strings.Get("STR_TWICE"), "first");
    EXPECT_EQ(strings.Get("STR_UNKNOWN"), "");
    EXPECT_EQ(strings.On([](StringTable& t) { return t.GetGenreString(GenreType(0)); }), "Pop");
    EXPECT_EQ(strings.On([](StringTable& t) { return t.GetGenreString(GenreType(17)); }), "Classic");
    EXPECT_EQ(strings.On([](StringTable& t) { return t.GetGenreString(GenreType(18)); }), "");
    EXPECT_EQ(strings.On([](StringTable& t) { return t.GetMonthSmallText(0); }), "");
    EXPECT_EQ(strings.On([](StringTable& t) { return t.GetMonthSmallText(12); }), "Dec");
    EXPECT_EQ(strings.On([](StringTable& t) { return t.GetMonthSmallText(13); }), "");
}

TEST(StringTable, DatesFollowTheDateSettingAndKoreaWritesThemNumerically)
{
    struct Case {
        const char* locale;
        const char* setting;
        const char* expected;
    };
    const Case cases[] = {
        {"en_GB", "DateFormat=MMM/DD/YYYY", "Mar 05 2011"},
        {"en_GB", "DateFormat=YYYY/MMM/DD", "2011 Mar 05"},
        {"en_GB", "DateFormat=YYYY/DD/MMM", "2011 05 Mar"},
        {"en_GB", "DateFormat=DD/MMM/YYYY", "05 Mar 2011"},
        {"en_GB", "", "05 Mar 2011"},
        {"ko_KR", "DateFormat=MMM/DD/YYYY", "2011.03.05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.setting);
        Strings strings(c.locale, {{"values-en", kTexts}, {"values-ko", kTexts}}, c.setting);
        EXPECT_EQ(strings.On([](StringTable& t) { return t.GetDateFormatText(2011, 3, 5); }), c.expected);
    }
}

TEST(StringTable, TwelveHourTimesCarryTheirMarkerAndEndInABlank)
{
    struct Case {
        int hour;
        const char* twelve;
        const char* twentyFour;
    };
    const Case cases[] = {{0, "AM 00:07 ", "00:07"},  {11, "AM 11:07 ", "11:07"}, {12, "PM 12:07 ", "12:07"},
                          {13, "PM 01:07 ", "13:07"}, {23, "PM 11:07 ", "23:07"}, {24, "AM 00:07 ", "24:07"}};
    for (bool twentyFour : {false, true}) {
        // One device at a time: the table and the settings are the running device's.
        Strings strings("en_GB", {{"values-en", kTexts}}, twentyFour ? "TimeFormat=true" : "TimeFormat=false");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.hour);
            EXPECT_EQ(strings.On([&](StringTable& t) { return t.GetTimeFormatText(c.hour, 7); }),
                      twentyFour ? c.twentyFour : c.twelve);
        }
    }
}

TEST(StringTable, InstantsAreShownInThePhonesZoneAndZeroIsNow)
{
    // 2011-07-01 23:30 UTC is past midnight in London's summer time.
    const long long julyFirst = 1309563000000LL;
    Strings strings("en_GB", {{"values-en", kTexts}}, "TimeFormat=true\nDateFormat=YYYY/DD/MMM");
    EXPECT_EQ(strings.On([&](StringTable& t) { return t.GetTimeText(julyFirst); }), "00:30");
    EXPECT_EQ(strings.On([&](StringTable& t) { return t.GetTimeText(String("1309563000000")); }), "00:30");
    // The virtual clock starts at 2011-03-01 09:00 UTC, which London shows as 09:00.
    EXPECT_EQ(strings.On([](StringTable& t) { return t.GetDateTimeText(0LL); }), "2011 01 Mar 09:00");
    EXPECT_EQ(strings.On([](StringTable& t) { return t.GetDateTimeText(String("not a number")); }),
              "2011 01 Mar 09:00");
    bool today = false, todayText = false, julyToday = true;
    strings.host.Call([&] {
        today = StringTable::ms_this->IsToday(0LL);
        todayText = StringTable::ms_this->IsToday(String("x"));
        julyToday = StringTable::ms_this->IsToday(julyFirst);
    });
    EXPECT_TRUE(today);
    EXPECT_TRUE(todayText);
    EXPECT_FALSE(julyToday);
}

TEST(StringTable, OnlyOneTableAtATime)
{
    Strings strings("en_GB", {{"values-en", kTexts}});
    bool second = true;
    strings.host.Call([&] { second = StringTable::Create(); });
    EXPECT_FALSE(second);
}
