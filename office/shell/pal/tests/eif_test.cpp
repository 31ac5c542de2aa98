// The EIF test interface: "*SKT*" commands parsed in either case with spaces anywhere, their
// fields bounded, and the lines the items answer with a stand-in browser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/palCClassFactory.h"
#include "kwd/host/clock.h"
#include "../src/palCEIFItems.h"
#include "porting/host_seams.h"
#include "pal/palCEIFMan.h"
#include "pal/pal_classes.h"
#include "eif_stand_ins.h"
#include "window_fixture.h"

namespace {

using namespace eif_stand_ins;

std::string written;

void Capture(const char* text, int32_t length) { written.append(text, static_cast<size_t>(length)); }

class EIF : public WindowTest {
protected:
    palCEIFMan* On()
    {
        Up();
        pal::RegisterClasses();
        palCClassFactory::RegisterClass(paleif::kBrowserClassId, MakeBrowser);
        palCClassFactory::RegisterClass(paleif::kPageTextClassId, MakePage);
        palCEIFMan::SetSerialOut(&Capture);
        written.clear();
        StandInBrowser::opened.clear();
        palCEIFMan* manager = palCEIFMan::Instance();
        manager->TurnOffEIF(0);
        return manager;
    }
    void TearDown() override
    {
        host.Call([] {
            delete palCEIFMan::Instance();
            palCEIFMan::SetSerialOut(nullptr);
        });
        WindowTest::TearDown();
    }
    static std::string Send(const std::string& line)
    {
        written.clear();
        palCEIFMan::ParsingStream(line.data(), static_cast<int32_t>(line.size()));
        return written;
    }
};

TEST_F(EIF, CommandsMatchInEitherCaseWithSpacesAnywhereAndOthersAreIgnored)
{
    OnDevice([&] {
        palCEIFMan* manager = On();
        const struct {
            std::string line;
            std::string answer;
        } rows[] = {
            {"* skt * acc time = 1\r\n", "ACCTIME:1\r\n"},
            {"*SKT*ACCTIME=1", "ACCTIME:0 [Already Enabled ACCTime Check!]\r\n"},
            {"*SKT*ACCTIME=2", ""},
            {"*SKT*ACCTIME=", ""},
            {"*SKT*ACCTIME=10", ""},
            {"*SKT*AccTime=0", "ACCTIME:1\r\n"},
            {"*SKT*ACCTIME=0", "ACCTIME:0 [Already Disabled ACCTime Check!]\r\n"},
            {"*SKT*NEWPAGE=1", "NEWPAGE:1\r\n"},
            {"*SKT*DELCACHE", "DELCACHE:0 [network_ICache_DeleteAllCache Function Call Failed]\r\n"},
            {"*SKT*DELCACHEX", ""},
            {"*SKT*FORMAT=ALL", ""},
            {"SKT*ACCTIME=1", ""},
            {"*SK", ""},
            {"", ""},
        };
        for (const auto& row : rows) {
            EXPECT_EQ(Send(row.line), row.answer) << row.line;
        }
        EXPECT_EQ(manager->GetActiveEIFItem(kEIFNewPage), 1);
        EXPECT_EQ(manager->GetActiveEIFItem(kEIFAccTime), 0);
        // Off: no command runs and nothing is written.
        manager->TurnOffEIF(1);
        EXPECT_EQ(Send("*SKT*NEWPAGE=0"), "");
        EXPECT_EQ(manager->GetActiveEIFItem(kEIFNewPage), 1);
    });
}

TEST_F(EIF, GetUrlReportsALinkOrTheLocationAndBoundsItsNumber)
{
    OnDevice([&] {
        On();
        const struct {
            std::string line;
            std::string answer;
        } rows[] = {
            {"*SKT*GETURL=3", "GETURL:3,http://link3\r\n"},
            {"*SKT*GETURL=0", "GETURL:0,wps://here\r\n"},
            {"*SKT*GETURL=6", "GETURL: [Failed Cannot Get URL]\r\n"},
            {"*SKT*GETURL=2147483647", "GETURL: [Failed Cannot Get URL]\r\n"},
            {"*SKT*GETURL=2147483648", ""},
            {"*SKT*GETURL=99999999999", ""},
            {"*SKT*GETURL=-1", ""},
            {"*SKT*GETURL=3x", ""},
            {"*SKT*GETURL=", ""},
        };
        for (const auto& row : rows) {
            EXPECT_EQ(Send(row.line), row.answer) << row.line;
        }
    });
}

TEST_F(EIF, AnOpenedPageIsReportedOnceWithAtMostTheBuffersText)
{
    OnDevice([&] {
        palCEIFMan* manager = On();
        EXPECT_EQ(Send("*SKT*UOPEN=wps://start"), "");
        ASSERT_EQ(StandInBrowser::opened, std::vector<std::string>{"wps://start"});
        written.clear();
        static const char page[] = "wps://page";
        manager->SetEIFData(kEIFUOpen, 0, reinterpret_cast<uintptr_t>(page));
        EXPECT_EQ(StandInPage::located, "wps://page");
        EXPECT_EQ(written, "\r\n\r\nOK\r\n\r\nTEXT:" + std::string(4096, 'x') +
                               "\r\nTITLE:A Title\r\n"
                               "LINK TEXT:[a]:Home\r\nLINK TEXT:[a]:[No Text In This Tag]\r\n"
                               "LINK TEXT:[wml:anchor]:Next\r\nLINK TEXT:[do]:Back, Menu\r\n"
                               "KEY(MENU):[a]:1, 2\r\n"
                               "INPUT:[input-type:Text]:kim\r\nINPUT:[textarea]:A note\r\n"
                               "INPUT:[textarea]:[No Text In This Tag]\r\n");
        written.clear();
        manager->SetEIFData(kEIFUOpen, 0, reinterpret_cast<uintptr_t>(page));
        EXPECT_EQ(written, "") << "reported once";
        static const char picture[] = "http://img";
        manager->SetEIFData(kEIFUOpen, 0, reinterpret_cast<uintptr_t>(picture));
        EXPECT_EQ(written, "IMAGE:http://img\r\n");
        // A picture's location as long as a command may give it is reported to its line's end.
        written.clear();
        const std::string longest = "http://" + std::string(4089, 'i');
        manager->SetEIFData(kEIFUOpen, 0, reinterpret_cast<uintptr_t>(longest.c_str()));
        EXPECT_EQ(written, "IMAGE:" + longest + "\r\n");
        written.clear();
        manager->SetEIFData(kEIFUOpen, 14, 0);
        EXPECT_EQ(written, "UOPEN:0 [BAD_URL]\r\n");
        // A URL beyond the output buffer is refused.
        EXPECT_EQ(Send("*SKT*UOPEN=" + std::string(4097, 'u')), "");
        EXPECT_EQ(StandInBrowser::opened.size(), 1u);
        Send("*SKT*UOPEN=" + std::string(4096, 'u'));
        EXPECT_EQ(StandInBrowser::opened.size(), 2u);
    });
}

TEST_F(EIF, ProxyHostsAndPortsAreBoundedBeforeTheyAreUsed)
{
    OnDevice([&] {
        On();
        // Without the network component the proxy cannot be set: the command ran when it says so.
        const std::string ran = "WAPCON:Connection Failed [No Network]\r\n";
        const struct {
            std::string line;
            bool runs;
        } rows[] = {
            {"*SKT*WAPCON:proxy:8080,http://a", true},
            {"*SKT*WAPCON:proxy,http://a", true},
            {"*SKT*WAPCON:proxy:1,http://a", true},
            {"*SKT*WAPCON:proxy:65535,http://a", true},
            {"*SKT*WAPCON:proxy:0,http://a", false},
            {"*SKT*WAPCON:proxy:65536,http://a", false},
            {"*SKT*WAPCON:proxy:99999999999999,http://a", false},
            {"*SKT*WAPCON:proxy:80x,http://a", false},
            {"*SKT*WAPCON:proxy:,http://a", false},
            {"*SKT*WAPCON::8080,http://a", false},
            {"*SKT*WAPCON:" + std::string(253, 'h') + ":80,http://a", true},
            {"*SKT*WAPCON:" + std::string(254, 'h') + ":80,http://a", false},
            {"*SKT*WAPCON:proxy:8080", false},
            {"*SKT*WAPCON:proxy:8080,", false},
            {"*SKT*WAPCON:proxy:8080," + std::string(4096, 'u'), true},
            {"*SKT*WAPCON:proxy:8080," + std::string(4097, 'u'), false},
        };
        for (const auto& row : rows) {
            EXPECT_EQ(Send(row.line), row.runs ? ran : "") << row.line.substr(0, 60);
        }
        // A line longer than any command is not read at all.
        EXPECT_EQ(Send("*SKT*WAPCON:proxy:8080," + std::string(3 * paleif::kBufferBytes, 'u')), "");
    });
}

TEST_F(EIF, KeywordsCompareLettersWithoutCase)
{
    const struct {
        const char* pattern;
        const char* text;
        size_t n;
        bool same;
    } rows[] = {
        {"*SKT*", "*skt*x", 5, true}, {"abc", "ABC", 0, true}, {"abc", "ABCD", 0, false},
        {"abc", "ab", 3, false},      {"abc", "abd", 2, true}, {"abc", "abd", 3, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(palCEIFMan::LSStringCmp(row.pattern, row.text, row.n), row.same) << row.pattern << " " << row.text;
    }
    char spaced[] = " a b  c ";
    palCEIFMan::RemoveSpace(spaced);
    EXPECT_STREQ(spaced, "abc");
}

// What the registered fields and lists were handed, in order.
std::vector<std::string> handed;
tqResult selectAnswer = 0x40360100u;

tqResult TakeValue(const char* value, int32_t last, void* user)
{
    handed.push_back(*static_cast<std::string*>(user) + "=" + value + (last != 0 ? "!" : ""));
    return 0x40360100u;
}

tqResult TakeIndex(int32_t index, int32_t last, void* user)
{
    handed.push_back(*static_cast<std::string*>(user) + "=" + std::to_string(index) + (last != 0 ? "!" : ""));
    return selectAnswer;
}

// Input fills the registered fields in turn with the "`"-separated values, the last field
// told it is the last; it fails on an empty text or a page without input elements, and says
// nothing with no field registered.
TEST_F(EIF, InputFillsTheRegisteredFieldsInTurn)
{
    OnDevice([&] {
        palCEIFMan* manager = On();
        StandInBrowser::hasDocument = true;
        StandInDocument::inputs = 2;
        EXPECT_EQ(Send("*SKT*INPUT=alone"), "") << "no field registered: nothing to tell";
        std::string name = "name", mail = "mail";
        manager->SetEIFData(kEIFInput, reinterpret_cast<uintptr_t>(&TakeValue), reinterpret_cast<uintptr_t>(&name));
        manager->SetEIFData(kEIFInput, reinterpret_cast<uintptr_t>(&TakeValue), reinterpret_cast<uintptr_t>(&mail));
        manager->SetEIFData(kEIFInput, reinterpret_cast<uintptr_t>(&TakeValue), 0);  // refused: no user data
        const struct {
            std::string line;
            std::string answer;
            std::vector<std::string> handed;
        } rows[] = {
            {"*SKT*INPUT=kim`kim@mail`extra", "INPUT:1\r\n", {"name=kim", "mail=kim@mail!"}},
            {"*SKT*input=lee", "INPUT:1\r\n", {"name=lee!"}},
            {"*SKT*INPUT=`x", "INPUT:1\r\n", {"name=", "mail=x!"}},
        };
        for (const auto& row : rows) {
            handed.clear();
            EXPECT_EQ(Send(row.line), row.answer) << row.line;
            EXPECT_EQ(handed, row.handed) << row.line;
        }
        handed.clear();
        written.clear();
        const std::string prefixed = "Input=park";
        manager->StartCheck(kEIFInput, reinterpret_cast<uintptr_t>(prefixed.c_str()), 0);
        EXPECT_EQ(handed, std::vector<std::string>{"name=park!"}) << "a leading Input= is skipped";
        EXPECT_EQ(written, "INPUT:1\r\n");
        written.clear();
        manager->StartCheck(kEIFInput, reinterpret_cast<uintptr_t>(""), 0);
        EXPECT_EQ(written, "INPUT:0 [Invalid Input String]\r\n");

        StandInDocument::inputs = 0;
        EXPECT_EQ(Send("*SKT*INPUT=kim"), "INPUT:0 [Cannot Get ElementCollection]\r\n");
        StandInDocument::inputs = 2;
        manager->DeleteEIFData(kEIFInput, reinterpret_cast<uintptr_t>(&name));
        handed.clear();
        Send("*SKT*INPUT=only");
        EXPECT_EQ(handed, std::vector<std::string>{"mail=only!"}) << "a removed field takes nothing";
    });
}

// Select hands each list its numbers, from 1 on the line and from 0 to the list; "/" keeps
// to one list and "`" moves on. The last list's answer decides success; index 0 and pages
// without a document fail; a page without lists says nothing.
TEST_F(EIF, SelectChoosesOptionsListByList)
{
    OnDevice([&] {
        palCEIFMan* manager = On();
        StandInBrowser::hasDocument = true;
        StandInDocument::selects = 2;
        std::string colour = "colour", size = "size";
        manager->SetEIFData(kEIFSelect, reinterpret_cast<uintptr_t>(&TakeIndex), reinterpret_cast<uintptr_t>(&colour));
        manager->SetEIFData(kEIFSelect, reinterpret_cast<uintptr_t>(&TakeIndex), reinterpret_cast<uintptr_t>(&size));
        const struct {
            std::string line;
            tqResult answer;
            std::string written;
            std::vector<std::string> handed;
        } rows[] = {
            {"*SKT*SELECT=2/3`1", 0x40360100u, "SELECT:1\r\n", {"colour=1", "colour=2", "size=0!"}},
            {"*SKT*SELECT=4", 0x40360100u, "SELECT:1\r\n", {"colour=3!"}},
            {"*SKT*SELECT=9", 0x80300000u, "SELECT:0 [Index Over Number Invalid Select]\r\n", {"colour=8!"}},
            {"*SKT*SELECT=1`2`3", 0x80300000u, "SELECT:1\r\n", {"colour=0", "size=1!"}},
            {"*SKT*SELECT=0`1", 0x40360100u, "SELECT:0 [Index 0 Invalid Select]\r\n", {}},
        };
        for (const auto& row : rows) {
            handed.clear();
            selectAnswer = row.answer;
            EXPECT_EQ(Send(row.line), row.written) << row.line;
            EXPECT_EQ(handed, row.handed) << row.line;
        }
        written.clear();
        manager->StartCheck(kEIFSelect, 0, 0);
        EXPECT_EQ(written, "SELECT:0 [Invalid Select String]\r\n");
        StandInDocument::selects = 0;
        EXPECT_EQ(Send("*SKT*SELECT=1"), "") << "a page without lists";
        StandInDocument::selects = 2;
        manager->StartCheck(-1, 0, 0);  // every item's data cleared
        handed.clear();
        EXPECT_EQ(Send("*SKT*SELECT=1"), "SELECT:1\r\n");
        EXPECT_TRUE(handed.empty()) << "no list registered any more";

        // A browser without a document: a new manager finds none to collect from.
        delete palCEIFMan::Instance();
        StandInBrowser::hasDocument = false;
        palCEIFMan::Instance()->TurnOffEIF(0);
        EXPECT_EQ(Send("*SKT*SELECT=1"), "SELECT:0 [Cannot Get ElementCollection]\r\n");
        EXPECT_EQ(Send("*SKT*INPUT=a"), "INPUT:0 [Cannot Get ElementCollection]\r\n");
        StandInBrowser::hasDocument = true;
    });
}

// The clock the access-time item reads: the calendar's seconds and the platform's milliseconds
// move together from `g_startSeconds` (0 makes the calendar fail).
uint32_t g_startSeconds = 0;
uint32_t g_offset = 0;
long long g_baseTicks = 0;

uint32_t Calendar() { return g_startSeconds == 0 ? 0 : g_startSeconds + g_offset / 1000; }

void ClockAt(uint32_t startSeconds, uint32_t milliseconds)
{
    g_startSeconds = startSeconds;
    g_offset = milliseconds;
    Kwd::Host::Clock::SetVirtualTicks(g_baseTicks + milliseconds);
}

// 2011-03-01 09:05:03 UTC and one second before midnight.
constexpr uint32_t kMorning = 1298970303;
constexpr uint32_t kBeforeMidnight = 1298937599;

TEST(EIFElapsed, MillisecondsKeepTheirThreeDigits)
{
    const struct {
        uint32_t milliseconds;
        const char* text;
    } rows[] = {{0, "0.000"}, {5, "0.005"}, {999, "0.999"}, {1005, "1.005"}, {1500, "1.500"}, {60000, "60.000"}};
    for (const auto& row : rows) {
        EXPECT_STREQ(paleif::FormatElapsed(row.milliseconds).text, row.text) << row.milliseconds;
    }
}

class EIFAccessTime : public EIF {
protected:
    void TearDown() override
    {
        porting::SetCalendarSource(nullptr);
        EIF::TearDown();
    }
};

TEST_F(EIFAccessTime, EachFinishedMeasurementIsOneLine)
{
    OnDevice([&] {
        palCEIFMan* manager = On();
        g_baseTicks = Kwd::Host::Clock::Ticks() + 1;
        porting::SetCalendarSource(Calendar);
        struct Step {
            uint32_t milliseconds;
            uint32_t flags;
            uintptr_t value;
        };
        const struct {
            const char* name;
            uint32_t start;
            std::vector<Step> steps;
            std::string lines;
        } rows[] = {
            {"total access",
             kMorning,
             {{0, 0x1001, 0}, {1005, 0x1010, 0}},
             "*SKT*ACCTIME : ST= 9: 5: 3, FT =  9: 5: 4, TAT = 1.005\r\n"},
            {"a second start keeps the first",
             kMorning,
             {{0, 0x1001, 0}, {2000, 0x1001, 0}, {2250, 0x1000, 0}},
             "*SKT*ACCTIME : ST= 9: 5: 3, FT =  9: 5: 5, TAT = 2.250\r\n"},
            {"a finish without a start", kMorning, {{0, 0x1010, 0}, {10, 0x8010, 0}, {20, 0x20010, 0}}, ""},
            {"dns query",
             kMorning,
             {{0, 0x8001, 0}, {250, 0x8010, 0}},
             "*SKT*ACCTIME : ST= 9: 5: 3, FT =  9: 5: 3, DNSQT = 0.250 DNSIP = \r\n"},
            {"page download starts again",
             kMorning,
             {{0, 0x20001, 0}, {3000, 0x20001, 0}, {3070, 0x20010, 0}},
             "*SKT*ACCTIME : ST= 9: 5: 6, FT =  9: 5: 6, PDT = 0.070\r\n"},
            {"the highest class bit wins",
             kMorning,
             {{0, 0x21001, 0}, {40, 0x20010, 0}, {50, 0x1010, 0}},
             "*SKT*ACCTIME : ST= 9: 5: 3, FT =  9: 5: 3, PDT = 0.040\r\n"},
            {"sockets: data goes to the last record, a record without an elapsed time is skipped",
             kMorning,
             {{0, 0x10001, 7}, {100, 0x10001, 8}, {100, 0x10001, 9}, {100, 0x100000, 40}, {1200, 0x10010, 7}},
             "*SKT*ACCTIME : ST= 9: 5: 3, FT =  9: 5: 4, SCT = 1.200\r\n"
             "*SKT*ACCTIME : ST= 9: 5: 3, FT =  0: 0: 0, SCT = 0.040\r\n"},
            {"an unknown socket", kMorning, {{0, 0x10001, 7}, {10, 0x10010, 8}}, ""},
            {"second page download",
             kMorning,
             {{0, 0x40100, 0}, {0, 0x40001, 0}, {500, 0x40100, 0}, {900, 0x40200, 0}, {950, 0x40010, 0}},
             "*SKT*ACCTIME : ST= 9: 5: 3, FT =  9: 5: 3, PDT2 = 0.400\r\n"},
            {"second page download without a finish",
             kMorning,
             {{0, 0x40001, 0}, {500, 0x40100, 0}, {950, 0x40010, 0}},
             "*SKT*ACCTIME : PDT2 FAIL, Fail Reason\r\n"},
            {"display sums its drawing",
             kMorning,
             {{0, 0x80001, 0},
              {100, 0x80100, 0},
              {130, 0x80200, 0},
              {700, 0x80200, 0},
              {800, 0x80100, 0},
              {820, 0x80200, 0},
              {2000, 0x80010, 0}},
             "*SKT*ACCTIME : ST= 9: 5: 3, FT =  9: 5: 5, DIST = 0.050\r\n"},
            {"a finish at midnight",
             kBeforeMidnight,
             {{0, 0x1001, 0}, {1005, 0x1010, 0}},
             "*SKT*ACCTIME : ST=23:59:59, FT =  0: 0: 0, TAT = 1.005\r\n"},
            {"porting layer only", kMorning, {{0, 0x4001, 0}, {10, 0x4010, 0}}, ""},
        };
        uint32_t at = 0;
        for (const auto& row : rows) {
            manager->StartCheck(-1, 0, 0);
            at += 10000;
            Send("*SKT*ACCTIME=1");
            written.clear();
            for (const Step& step : row.steps) {
                ClockAt(row.start - at / 1000, at + step.milliseconds);
                manager->SetEIFData(kEIFAccTime, step.flags, step.value);
            }
            EXPECT_EQ(written, row.lines) << row.name;
            Send("*SKT*ACCTIME=0");
        }
    });
}

TEST_F(EIFAccessTime, AClockThatCannotBeReadFailsTheMeasurementAndOffWritesNothing)
{
    OnDevice([&] {
        palCEIFMan* manager = On();
        g_baseTicks = Kwd::Host::Clock::Ticks() + 1;
        porting::SetCalendarSource(Calendar);
        const struct {
            uint32_t start;
            uint32_t finish;
            const char* line;
        } rows[] = {
            {0x1001, 0x1010, "*SKT*ACCTIME : Access FAIL, Fail Reason\r\n"},
            {0x8001, 0x8010, "*SKT*ACCTIME : DNSQ FAIL, Fail Reason\r\n"},
            {0x20001, 0x20010, "*SKT*ACCTIME : PDT FAIL, Fail Reason\r\n"},
            {0x80001, 0x80010, "*SKT*ACCTIME : Display FAIL, Fail Reason\r\n"},
        };
        Send("*SKT*ACCTIME=1");
        uint32_t at = 0;
        for (const auto& row : rows) {
            ClockAt(kMorning, at += 1000);
            manager->SetEIFData(kEIFAccTime, row.start, 0);
            ClockAt(0, at += 1000);
            written.clear();
            manager->SetEIFData(kEIFAccTime, row.finish, 0);
            EXPECT_EQ(written, row.line);
        }
        // A socket started while the clock could not be read has no elapsed time to write.
        ClockAt(0, at += 1000);
        manager->SetEIFData(kEIFAccTime, 0x10001, 7);
        ClockAt(kMorning, at += 1000);
        written.clear();
        manager->SetEIFData(kEIFAccTime, 0x10010, 7);
        EXPECT_EQ(written, "");
        Send("*SKT*ACCTIME=0");
        written.clear();
        ClockAt(kMorning, at += 1000);
        manager->SetEIFData(kEIFAccTime, 0x1001, 0);
        manager->SetEIFData(kEIFAccTime, 0x1010, 0);
        EXPECT_EQ(written, "");
    });
}

std::vector<std::string> g_measurementCalls;

void HearMeasurement(int32_t item, bool start)
{
    g_measurementCalls.push_back((start ? "start " : "serial out ") + std::to_string(item));
}

TEST_F(EIFAccessTime, ThePortingLayersMeasurementStartsWithTheCheckAndOnItsFlags)
{
    OnDevice([&] {
        palCEIFMan* manager = On();
        g_measurementCalls.clear();
        porting::WatchEIFMeasurement(HearMeasurement);
        manager->SetEIFData(kEIFAccTime, 0x4001, 0);
        Send("*SKT*ACCTIME=1");
        Send("*SKT*ACCTIME=1");
        manager->SetEIFData(kEIFAccTime, 0x4001, 0);
        manager->SetEIFData(kEIFAccTime, 0x4010, 0);
        manager->SetEIFData(kEIFAccTime, 0x4100, 0);
        Send("*SKT*ACCTIME=0");
        manager->SetEIFData(kEIFAccTime, 0x4001, 0);
        Send("*SKT*ACCTIME=1");
        porting::WatchEIFMeasurement(nullptr);
        EXPECT_EQ(g_measurementCalls, (std::vector<std::string>{"start 0", "start 0", "serial out 0", "start 0"}));
    });
}

// What the page report writes after the title, for pages of other elements.
TEST_F(EIF, APageReportsOnlyTheElementsItHas)
{
    OnDevice([&] {
        palCEIFMan* manager = On();
        const std::vector<StandInElement> standard = StandInDocument::page;
        const struct {
            const char* name;
            std::vector<StandInElement> page;
            int32_t inputs;
            std::string after;
        } rows[] = {
            {"none", {}, 0, ""},
            {"attributes missing or empty",
             {{"a", "Go", {{"accesskey", ""}}}, {"do", "", {}}, {"input", "", {{"value", "v"}}}},
             1,
             "LINK TEXT:[a]:Go\r\n"},
            {"more inputs than the page names", {{"input", "", {{"type", "text"}}}}, 3, "INPUT:[input-type:text]:\r\n"},
            {"keys of both link tags",
             {{"wml:anchor", "", {{"accesskey", "5"}}}, {"wml:anchor", "", {{"accesskey", "6"}}}},
             0,
             "LINK TEXT:[wml:anchor]:[No Text In This Tag]\r\nLINK TEXT:[wml:anchor]:[No Text In This Tag]\r\n"
             "KEY(MENU):[wml:anchor]:5, 6\r\n"},
            {"line ends inside a page's texts, each kept on its line",
             {{"a", "Go\r\nUOPEN:1", {{"accesskey", "5\n6"}}}, {"input", "", {{"type", "text"}, {"value", "a\rb"}}}},
             1,
             "LINK TEXT:[a]:Go  UOPEN:1\r\nKEY(MENU):[a]:5 6\r\nINPUT:[input-type:text]:a b\r\n"},
            {"texts longer than the buffer, cut",
             {{"a", std::string(5000, 'y'), {{"accesskey", std::string(5000, 'k')}}},
              {"input", "", {{"type", "text"}, {"value", std::string(5000, 'v')}}}},
             1,
             "LINK TEXT:[a]:" + std::string(4096, 'y') + "\r\nKEY(MENU):[a]:" + std::string(4096, 'k') +
                 "\r\nINPUT:[input-type:text]:" + std::string(4096, 'v') + "\r\n"},
        };
        static const char page[] = "wps://page";
        for (const auto& row : rows) {
            StandInDocument::page = row.page;
            StandInDocument::inputs = row.inputs;
            Send("*SKT*UOPEN=wps://start");
            manager->SetEIFData(kEIFUOpen, static_cast<uintptr_t>(-3), 0);
            written.clear();
            manager->SetEIFData(kEIFUOpen, 0, reinterpret_cast<uintptr_t>(page));
            const std::string head = "\r\n\r\nOK\r\n\r\nTEXT:" + std::string(4096, 'x') + "\r\nTITLE:A Title\r\n";
            EXPECT_EQ(written, head + row.after) << row.name;
        }
        StandInDocument::page = standard;
        StandInDocument::inputs = 2;
    });
}

TEST_F(EIF, APageWithoutADocumentReportsItsTextAndTitle)
{
    OnDevice([&] {
        StandInBrowser::hasDocument = false;
        palCEIFMan* manager = On();
        Send("*SKT*UOPEN=wps://start");
        written.clear();
        static const char page[] = "wps://page";
        manager->SetEIFData(kEIFUOpen, 0, reinterpret_cast<uintptr_t>(page));
        EXPECT_EQ(written, "\r\n\r\nOK\r\n\r\nTEXT:" + std::string(4096, 'x') + "\r\nTITLE:A Title\r\n");
        StandInBrowser::hasDocument = true;
    });
}

}  // namespace
