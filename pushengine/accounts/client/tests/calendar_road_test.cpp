// The calendar service of an account logged in at the test relay, with several calendars:
// the connector turns the calendar on, the relay's sync server sends two folders and their
// appointments (series with left-out and moved occurrences among them), and the phone's two
// calendars hold them as the relay sent them (social.db read with sqlite3 and, event by event,
// by the road's Python judge against the relay's records and dateutil's expansion of both
// rules); an event another application adds reaches the relay as the engine's add, and its
// invitation the relay's mail connector.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "account_road.h"
#include "calendar/social_db.h"
#include "mail_platform.h"
#include "kwd/social/calendarbook.h"
#include "testing/case_sample.h"
#include "value_json.h"
#include "yx/client_accounts/client_calendar_service.h"
#include "yx/platform/calendar_event_conversion.h"
#include "yx/platform/calendar_service_stores.h"
#include "yx/platform/qxv_calendar_book.h"
#include "yx/platform/qxv_client_calendar_sync_database.h"
#include "yx/records/appointment.h"
#include "yx/records/mail_keys.h"
#include "yx/stores/common_sync_database_services.h"

namespace yx::test {
namespace {

constexpr uint16_t kRoadMailContent = 256, kCalendarContent = 257;
constexpr int64_t kMeetingStart = 1798797600000;  // 2027-01-01 10:00 UTC
constexpr int32_t kPerFolder = 1, kAllFolders = 2;

// Where the calendars' manager keeps its folder database.
struct CalendarPlace : YxCommonSyncDatabaseContext {
    YxString getServiceDataFilePath(uint8_t account, uint16_t service, const YxString& name) override
    {
        std::string path = "/Home/yx/a" + std::to_string(account) + "/s" + std::to_string(service) + "/";
        YxString made(path.c_str(), -1, YxStringEncoding::UTF8);
        if (!name.isNull())
            made.append(name);
        return made;
    }
    YxResult addClientObserver(YxClientObserver*) override { return yx::kOk; }
    YxResult removeClientObserver(YxClientObserver*) override { return yx::kOk; }
};

// The platform's part for the calendar service, beside the mail's (the meeting mails go out
// through the mail service): the factory the platform context runs.
class CalendarPlatform : public MailPlatform {
public:
    CalendarPlatform() { EXPECT_EQ(manager.initialize(), yx::kOk); }
    YxResult createSyncServiceStores(YxClientAccount* account, uint16_t id, YxClientSyncDatabase** database,
                                     YxClientSyncDataStore** data, YxSyncServiceInfo** info) override
    {
        auto* calendar = dynamic_cast<YxClientCalendarService*>(account->getActiveService(id));
        return calendar ? createCalendarServiceStores(calendar, &manager, database, data, info)
                        : MailPlatform::createSyncServiceStores(account, id, database, data, info);
    }

    CalendarPlace place;
    YxQXVCalendarBookManager manager{&place};
};

// Text as the relay's records carry it: UTF-16LE units in hex.
std::string utf16Hex(const std::string& ascii)
{
    std::string units;
    for (char c : ascii) {
        units += c;
        units += '\0';
    }
    return hexOf(reinterpret_cast<const unsigned char*>(units.data()), units.size());
}

// The road's Python judge (its command line under the account tests' judges).
std::string calendarJudge(const std::string& arguments)
{
    return "../../../../platform/tests/calendar/judges/calendar_road.py " + arguments;
}

// The sync id the judge's changes give the relay's second folder, "Team".
constexpr int kTeamSyncId = 301;
// This seed's first 40 appointments hold every kind of series the judge makes: daily, weekly,
// monthly and yearly, by day of the month, by the n-th and by the last weekday.
constexpr int kSeed = 2033;

// 40 appointments (two packages with the folders) in CI, 400 when VORN_EVERY_CASE names the
// road ("CalendarRoad", for both its fixtures).
int appointmentCount() { return case_sample::Whole("CalendarRoad") ? 400 : 40; }

// The value under `key` of a to_json integer map, null when it has none.
const nlohmann::json* entryOf(const nlohmann::json& map, int key)
{
    if (map.value("t", "") != "imap")
        return nullptr;
    for (const auto& entry : map["v"])
        if (entry[0] == key)
            return &entry[1];
    return nullptr;
}

// The texts (as UTF-16LE hex) anywhere in a to_json value.
void collectTexts(const nlohmann::json& value, std::set<std::string>& texts)
{
    if (value.is_object() && value.value("t", "") == "str")
        texts.insert(value["v"].get<std::string>());
    else if (value.is_object() || value.is_array())
        for (const auto& inner : value)
            collectTexts(inner, texts);
}

class CalendarRoad : public SettingsExchange {
protected:
    CalendarRoad() : SettingsExchange(withoutHomeQuota(installedDeviceProfile())) {}
    void SetUp() override
    {
        SettingsExchange::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            platform = std::make_unique<CalendarPlatform>();
            ctx().syncPlatform = platform.get();
            // The ISP's name names the account's platform calendar.
            ASSERT_EQ(account().record().setAccountBrandId(YxString(u"acme")), yx::kOk);
        });
        // The connector turns mail and the calendar on, the calendar with several calendars
        // ("folders"), its folders synchronised by the fixture's mode (the second one's flag on
        // under per-folder sync) and its series' exceptions too.
        nlohmann::json values = {
            {kRoadMailContent, 0, 13, {{"t", "list"}, {"v", {{{"t", "int"}, {"v", 3}}, {{"t", "int"}, {"v", 5}}}}}, 0},
            {kRoadMailContent, 0, 4, {{"t", "int"}, {"v", 2}}, 0},
            {kCalendarContent, 0, 4, {{"t", "bool"}, {"v", true}}, 0},
            {kCalendarContent, 0, 6, {{"t", "int"}, {"v", folderSyncMode()}}, 0},
            {kCalendarContent,
             0,
             YxQXVCalendarBookManager::kCapabilitiesSetting,
             {{"t", "list"}, {"v", {{{"t", "str"}, {"v", utf16Hex("folders")}}}}},
             0}};
        if (folderSyncMode() == kPerFolder)
            values.push_back({kCalendarContent, kTeamSyncId, 5, {{"t", "bool"}, {"v", true}}, 0});
        fromConnector(kRequestFlag,
                      {{"states", {{kRoadMailContent, 1}, {kCalendarContent, 1}}}, {"values", std::move(values)}});
        bool ready = false;
        for (int i = 0; i < 100 && !ready; ++i) {
            settle();
            ui([&] {
                auto* mail = account().getActiveServiceById(kRoadMailContent);
                ready = calendarOnLoop() && calendarOnLoop()->isInitialized() && mail && mail->isInitialized();
            });
        }
        ASSERT_TRUE(ready) << "service state " << int{serviceState(kCalendarContent)};
        mailOp({});  // the mail connector serves the account from here on
        ui([&] {
            ASSERT_NE(dynamic_cast<YxQXVClientCalendarSyncDatabase*>(calendarOnLoop()->getSyncDatabase()), nullptr)
                << "the calendar's own stores";
            ASSERT_TRUE(platform->manager.supportsSeveralCalendars(&account())) << "several calendars";
        });
    }
    void TearDown() override
    {
        ui([&] {
            if (real)
                ctx().dropAccount(real);
            real = nullptr;
            ctx().syncPlatform = nullptr;
            platform.reset();
        });
        SettingsExchange::TearDown();
    }
    virtual int32_t folderSyncMode() const { return kAllFolders; }
    void runTheRoad();
    YxClientCalendarService* calendarOnLoop()
    {
        return dynamic_cast<YxClientCalendarService*>(account().getActiveServiceById(kCalendarContent));
    }
    // The engine's book of a platform calendar.
    Kwd::Social::Calendarbook* bookOfCalendar(int32_t calendarId)
    {
        YxQXVKwdCalendarbook* book =
            platform->manager.getKwdCalendarBook(id, platform->manager.getFolderIdByCalendarId(calendarId));
        return book ? &book->get() : nullptr;
    }
    std::size_t packagesAnswered(std::size_t since)
    {
        std::size_t results = 0;
        for (const auto& e : relay.events(since))
            results +=
                e.value("kind", "") == "sync" && e.value("content", 0) == kCalendarContent && e.value("type", 0) == 5;
        return results;
    }
    nlohmann::json mailOp(nlohmann::json request)
    {
        return mailConnectorOp(relay, std::move(request), id, connectorAddress(), engine);
    }
    nlohmann::json syncReport()
    {
        const auto report = relay.require({{"op", "sync"}, {"content", kCalendarContent}, {"instance", id}});
        EXPECT_TRUE(report.has_value());
        return report ? *report : nlohmann::json();
    }

    std::unique_ptr<CalendarPlatform> platform;
};

// Under per-folder sync a folder's flag is found through the sync map, which learns of a new
// folder only once it is added: the second folder gets its calendar with its first item.
class CalendarRoadPerFolder : public CalendarRoad {
protected:
    int32_t folderSyncMode() const override { return kPerFolder; }
};

TEST_F(CalendarRoad, TheRelaysTwoFoldersBecomeTwoCalendarsAndAnAppsMeetingGoesBack) { runTheRoad(); }

TEST_F(CalendarRoadPerFolder, TheSecondFolderGetsItsCalendarWithItsFirstItem) { runTheRoad(); }

void CalendarRoad::runTheRoad()
{
    const int count = appointmentCount();
    const std::vector<std::string> relayed =
        runPython(calendarJudge("relay " + std::to_string(kSeed) + " " + std::to_string(count)));
    ASSERT_EQ(relayed.size(), 1u);
    const std::size_t since = relay.eventCount();
    const auto sent = relay.require({{"op", "sync"},
                                     {"content", kCalendarContent},
                                     {"instance", id},
                                     {"from", connectorAddress()},
                                     {"to", engine},
                                     {"send", {{"kind", "updates"}, {"changes", nlohmann::json::parse(relayed[0])}}}});
    ASSERT_TRUE(sent.has_value());
    const std::size_t packages = (*sent)["packet_ids"].size();
    ASSERT_EQ(packages, static_cast<std::size_t>((count + 2 + 39) / 40));
    waitUntil([&] { return packagesAnswered(since) >= packages; });
    const nlohmann::json report = syncReport();
    std::size_t answered = 0;
    for (const auto& got : report["received"])
        for (const auto& result : got["items"]) {
            ++answered;
            EXPECT_EQ(result[1], 0) << got.dump().substr(0, 400);
        }
    EXPECT_EQ(answered, static_cast<std::size_t>(count + 2)) << "the two folders and every appointment";

    // One platform calendar per folder, named after it, holding its half of the appointments.
    const std::string half = std::to_string(count / 2);
    EXPECT_EQ(socialDb(host,
                       "SELECT name, isp, user, COUNT(events.id) FROM calendars LEFT JOIN events ON events.calendar "
                       "= calendars.id GROUP BY calendars.id ORDER BY name"),
              "Calendar|acme|user@acme.test|" + half + "\nTeam|acme|user@acme.test|" + half + "\n");
    // Each event against the relay's record: times, rule, moved and left-out occurrences.
    const std::string relayRecords = hostPath("/Home/relay-calendar.json");
    std::ofstream(relayRecords) << report.dump();
    EXPECT_EQ(runPython(calendarJudge("compare " + host.DeviceFolder() + "/social.db " + relayRecords + " 8")),
              (std::vector<std::string>{"compared " + std::to_string(count) + " appointments (" + half +
                                        " series) in 2 calendars"}));

    // Nothing the engine wrote went back to the server.
    const std::size_t before = relay.eventCount();
    for (int i = 0; i < 3; ++i)
        settle();
    for (const auto& e : relay.events(since))
        EXPECT_FALSE(e.value("kind", "") == "sync" && e.value("content", 0) == kCalendarContent &&
                     e.value("type", 0) == 2)
            << e.dump();

    // Another application adds a meeting with two attendees to the second calendar.
    const std::string team = socialDb(host, "SELECT id FROM calendars WHERE name = 'Team'");
    ui([&] {
        Kwd::Social::Calendarbook* book = bookOfCalendar(std::stoi(team));
        ASSERT_NE(book, nullptr);
        YxAppointment meeting;
        meeting.setSummary(YxString(u"Added on the phone"));
        meeting.setStartTime(YxDateTime(kMeetingStart));
        meeting.setEndTime(YxDateTime(kMeetingStart + 1800000));
        meeting.setOrganizer(YxMeetingParticipant(YxString(u"User"), YxString(u"user@acme.test"), 0, 0, 0, 0));
        meeting.addAttendee(YxMeetingParticipant(YxString(u"Ann"), YxString(u"ann@x.org"), 0, 1, 0, 1));
        meeting.addAttendee(YxMeetingParticipant(YxString(u"Bo"), YxString(u"bo@x.org"), 0, 1, 0, 1));
        Kwd::Social::CalEvent event;
        ASSERT_EQ(yxAppointmentToKwdCalEvent(meeting, event, true), yx::kOk);
        ASSERT_EQ(book->AddEvent(event), E_SUCCESS);
    });
    const auto add = awaitRelay({{"kind", "sync"}, {"content", kCalendarContent}, {"type", 2}}, before);
    ASSERT_TRUE(add.has_value()) << relay.events(before).dump();
    EXPECT_EQ((*add)["items"], 1) << add->dump();
    std::vector<int> parents;
    const nlohmann::json after = syncReport();
    for (const auto& [syncId, item] : after["items"].items())
        if (const nlohmann::json* summary = entryOf(item["data"], Yx_KEY_CALENDAR_SUMMARY);
            summary && (*summary)["v"] == utf16Hex("Added on the phone"))
            parents.push_back(item["parent"].get<int>());
    EXPECT_EQ(parents, std::vector<int>{kTeamSyncId}) << "one add, in the second folder";

    // Its invitation: one mail, each attendee a recipient of it, the meeting its data.
    waitUntil([&] { return !mailOp({})["outbox_adds"].empty(); });
    const nlohmann::json adds = mailOp({})["outbox_adds"];
    ASSERT_EQ(adds.size(), 1u) << adds.dump();
    const nlohmann::json& mail = adds[0]["record"];
    const nlohmann::json* to = entryOf(mail, Yx_KEY_MAIL_RECIPIENT_TO);
    ASSERT_NE(to, nullptr) << mail.dump();
    EXPECT_EQ((*to)["v"].size(), 2u) << to->dump();
    std::set<std::string> recipients;
    collectTexts(*to, recipients);
    for (const char* attendee : {"ann@x.org", "bo@x.org"})
        EXPECT_EQ(recipients.count(utf16Hex(attendee)), 1u) << attendee << " " << to->dump();
    const nlohmann::json* meeting = entryOf(mail, Yx_KEY_MAIL_MEETING_DATA);
    ASSERT_NE(meeting, nullptr) << mail.dump();
    const nlohmann::json* summary = entryOf(*meeting, Yx_KEY_CALENDAR_SUMMARY);
    ASSERT_NE(summary, nullptr) << meeting->dump();
    EXPECT_EQ((*summary)["v"], utf16Hex("Added on the phone"));
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

}  // namespace
}  // namespace yx::test
