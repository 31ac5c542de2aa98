// The calendar service of an account logged in at the test relay: the connector turns the
// calendar on, the relay's sync server sends appointments (series with left-out and moved
// occurrences among them), and the phone's calendar holds them as the relay sent them; an
// event another application adds reaches the relay as the engine's add.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "account_road.h"
#include "mail_platform.h"
#include "kwd/base/numbers.h"
#include "kwd/social/calendarbook.h"
#include "testing/case_sample.h"
#include "value_json.h"
#include "yx/client_accounts/client_calendar_service.h"
#include "yx/platform/calendar_event_conversion.h"
#include "yx/platform/calendar_service_stores.h"
#include "yx/platform/qxv_calendar_book.h"
#include "yx/platform/qxv_client_calendar_sync_database.h"
#include "yx/port/conversions.h"
#include "yx/records/appointment.h"
#include "yx/stores/common_sync_database_services.h"

namespace yx::test {
namespace {

constexpr uint16_t kRoadMailContent = 256, kCalendarContent = 257;
constexpr int64_t kFirstStart = 1798797600000;  // 2027-01-01 10:00 UTC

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

// Appointment i: every other one a weekly series with its second occurrence left out and its
// third moved.
YxAppointment appointment(int i)
{
    YxAppointment a;
    a.setSummary(YxString(("Appointment " + std::to_string(i)).c_str(), -1, YxStringEncoding::UTF8));
    const int64_t start = kFirstStart + i * 3600000LL;
    a.setStartTime(YxDateTime(start));
    a.setEndTime(YxDateTime(start + 1800000));
    if (i % 2 == 0)
        return a;
    YxRecurrenceRule rule;
    rule.setFrequency(Yx_RRULE_WEEKLY);
    rule.setDayOfWeekMask(static_cast<uint8_t>(1 << YxDateTime(start).getDayOfWeek()));
    rule.setCount(6);
    a.setRecurrenceRule(rule);
    a.addDeletedOccurrence(YxDateTime(start + 7 * 86400000LL));
    YxAppointment moved;
    moved.setRecurrenceId(YxDateTime(start + 14 * 86400000LL));
    moved.setStartTime(YxDateTime(start + 14 * 86400000LL + 3600000));
    moved.setEndTime(YxDateTime(start + 14 * 86400000LL + 5400000));
    moved.setSummary(YxString(u"Moved"));
    a.addException(moved);
    return a;
}

// 40 appointments (one package) in CI, 400 when VORN_EVERY_CASE names the road.
int appointmentCount() { return case_sample::Whole(case_sample::CurrentTest()) ? 400 : 40; }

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
        // The connector turns mail and the calendar on, the calendar with its series'
        // exceptions synchronised.
        fromConnector(kRequestFlag, {{"states", {{kRoadMailContent, 1}, {kCalendarContent, 1}}},
                                     {"values",
                                      {{kRoadMailContent,
                                        0,
                                        13,
                                        {{"t", "list"}, {"v", {{{"t", "int"}, {"v", 3}}, {{"t", "int"}, {"v", 5}}}}},
                                        0},
                                       {kRoadMailContent, 0, 4, {{"t", "int"}, {"v", 2}}, 0},
                                       {kCalendarContent, 0, 4, {{"t", "bool"}, {"v", true}}, 0}}}});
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
            ASSERT_NE(primaryBook(), nullptr) << "the account's primary calendar";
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
    YxClientCalendarService* calendarOnLoop()
    {
        return dynamic_cast<YxClientCalendarService*>(account().getActiveServiceById(kCalendarContent));
    }
    Kwd::Social::Calendarbook* primaryBook()
    {
        YxQXVKwdCalendarbook* book = platform->manager.getKwdCalendarBook(id, 0);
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
    // The platform calendar's events by subject, as the phone's calendar reads them.
    nlohmann::json mailOp(nlohmann::json request)
    {
        return mailConnectorOp(relay, std::move(request), id, connectorAddress(), engine);
    }
    std::set<std::string> subjects()
    {
        std::set<std::string> seen;
        ui([&] {
            Kwd::Base::Collection::IList* ids = primaryBook()->GetEventIdsN();
            for (int i = 0; ids && i < ids->GetCount(); ++i) {
                const auto* id = dynamic_cast<const Kwd::Base::LongLong*>(ids->GetAt(i));
                std::unique_ptr<Kwd::Social::CalEvent> event(id ? primaryBook()->GetEventN(id->ToValue()) : nullptr);
                if (event)
                    seen.insert(narrow(kwdStringToYxString(event->GetSubject())));
            }
            if (ids) {
                ids->RemoveAll(true);
                delete ids;
            }
        });
        return seen;
    }

    std::unique_ptr<CalendarPlatform> platform;
};

TEST_F(CalendarRoad, TheRelaysAppointmentsLandInThePhonesCalendarAndItsEventsGoBack)
{
    const int count = appointmentCount();
    nlohmann::json changes = nlohmann::json::array();
    std::set<std::string> expected;
    for (int i = 0; i < count; ++i) {
        changes.push_back({{"op", "add"}, {"data", nlohmann::json::parse(toJson(appointment(i)))}});
        expected.insert("Appointment " + std::to_string(i));
    }
    const std::size_t since = relay.eventCount();
    const auto sent = relay.require({{"op", "sync"},
                                     {"content", kCalendarContent},
                                     {"instance", id},
                                     {"from", connectorAddress()},
                                     {"to", engine},
                                     {"send", {{"kind", "updates"}, {"changes", changes}}}});
    ASSERT_TRUE(sent.has_value());
    const std::size_t packages = (*sent)["packet_ids"].size();
    ASSERT_EQ(packages, static_cast<std::size_t>((count + 39) / 40));
    waitUntil([&] { return packagesAnswered(since) >= packages; });
    const auto report = relay.require({{"op", "sync"}, {"content", kCalendarContent}, {"instance", id}});
    ASSERT_TRUE(report.has_value());
    std::size_t answered = 0;
    for (const auto& got : (*report)["received"])
        for (const auto& result : got["items"]) {
            ++answered;
            EXPECT_EQ(result[1], 0) << got.dump().substr(0, 400);
        }
    EXPECT_EQ(answered, static_cast<std::size_t>(count));
    ASSERT_EQ(subjects(), expected);
    ui([&] {
        // A series keeps its left-out and moved occurrences.
        Kwd::Base::Collection::IList* ids = primaryBook()->GetEventIdsN();
        ASSERT_NE(ids, nullptr);
        const auto* second = dynamic_cast<const Kwd::Base::LongLong*>(ids->GetAt(1));
        std::unique_ptr<Kwd::Social::CalEvent> series(primaryBook()->GetEventN(second->ToValue()));
        ids->RemoveAll(true);
        delete ids;
        ASSERT_NE(series, nullptr);
        YxAppointment back;
        ASSERT_EQ(kwdCalEventToYxAppointment(*series, back, true), yx::kOk);
        EXPECT_EQ(narrow(back.getSummary()), "Appointment 1");
        EXPECT_EQ(back.getNumberOfExceptions(), 1u);
        EXPECT_EQ(back.getNumberOfDeletedOccurrences(), 1u);
    });
    const std::size_t before = relay.eventCount();
    // Nothing the engine wrote went back to the server.
    for (int i = 0; i < 3; ++i)
        settle();
    for (const auto& e : relay.events(since))
        EXPECT_FALSE(e.value("kind", "") == "sync" && e.value("content", 0) == kCalendarContent &&
                     e.value("type", 0) == 2)
            << e.dump();

    // Another application adds a meeting with two attendees.
    ui([&] {
        YxAppointment meeting = appointment(count);
        meeting.setSummary(YxString(u"Added on the phone"));
        meeting.setOrganizer(YxMeetingParticipant(YxString(u"User"), YxString(u"user@acme.test"), 0, 0, 0, 0));
        meeting.addAttendee(YxMeetingParticipant(YxString(u"Ann"), YxString(u"ann@x.org"), 0, 1, 0, 1));
        meeting.addAttendee(YxMeetingParticipant(YxString(u"Bo"), YxString(u"bo@x.org"), 0, 1, 0, 1));
        Kwd::Social::CalEvent event;
        ASSERT_EQ(yxAppointmentToKwdCalEvent(meeting, event, true), yx::kOk);
        ASSERT_EQ(primaryBook()->AddEvent(event), E_SUCCESS);
    });
    const auto add = awaitRelay({{"kind", "sync"}, {"content", kCalendarContent}, {"type", 2}}, before);
    ASSERT_TRUE(add.has_value()) << relay.events(before).dump();
    EXPECT_EQ((*add)["items"].size(), 1u) << add->dump();
    // Its invitation, to both attendees, reaches the relay's mail connector.
    waitUntil([&] { return !mailOp({})["outbox_adds"].empty(); });
    const nlohmann::json adds = mailOp({})["outbox_adds"];
    ASSERT_EQ(adds.size(), 1u) << adds.dump();
    const std::string invitation = adds[0]["record"].dump();
    for (const char* attendee : {"ann@x.org", "bo@x.org"})
        EXPECT_NE(invitation.find(utf16Hex(attendee)), std::string::npos) << attendee << " " << invitation;
    EXPECT_NE(invitation.find(utf16Hex("Added on the phone")), std::string::npos) << invitation;
    EXPECT_EQ(relay.violations(), nlohmann::json::array());
}

}  // namespace
}  // namespace yx::test
