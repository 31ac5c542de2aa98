// The road: appointments as the relay sends them (encoded by the relay's own codec) go through
// a calendar book into the platform's calendar; dateutil expands what social.db holds, and
// each event read back converts to the appointment that was written.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calendar_dates.h"
#include "common_database_fixture.h"
#include "tools_common/run_command.h"
#include "wire_bytes.h"
#include "yx/platform/calendar_event_conversion.h"
#include "yx/platform/qxv_calendar_book.h"

namespace {

using yx::test::ascii;
using yx::test::shown;

std::vector<std::string> judge(const std::string& arguments)
{
    const auto outcome =
        vorn::tools::run_command("python3 '" + std::string(YX_CALENDAR_JUDGES_DIR) + "/calendar_road.py' " + arguments);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    std::vector<std::string> lines;
    std::istringstream text(outcome.out);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

std::string day(const YxDateTime& t) { return shown(t).substr(0, 10); }

// A left-out second occurrence and a moved third, where the series has them.
void addExceptions(YxAppointment& a)
{
    const YxRecurrenceRule rule = a.getRecurrenceRule();
    bool pastEnd = true;
    const YxDateTime second = rule.getNthOccurrence(a.getStartTime(), 2, &pastEnd);
    if (pastEnd)
        return;
    a.addDeletedOccurrence(second);
    const YxDateTime third = rule.getNthOccurrence(a.getStartTime(), 3, &pastEnd);
    if (pastEnd)
        return;
    YxAppointment moved;
    moved.setRecurrenceId(third);
    moved.setStartTime(YxDateTime(third.getMillisValue() + 3600000));
    moved.setEndTime(YxDateTime(third.getMillisValue() + 7200000));
    moved.setSummary(YxString(u"Moved"));
    a.addException(moved);
}

void expectSame(const YxAppointment& back, const YxAppointment& sent, const std::string& why)
{
    EXPECT_EQ(ascii(back.getSummary()), ascii(sent.getSummary())) << why;
    EXPECT_EQ(ascii(back.getLocation()), ascii(sent.getLocation())) << why;
    EXPECT_EQ(shown(back.getStartTime()), shown(sent.getStartTime())) << why;
    EXPECT_EQ(back.getDuration(), sent.getDuration()) << why;
    EXPECT_EQ(back.getReminderMinutes(), sent.getReminderMinutes()) << why;
    EXPECT_EQ(back.isRecurring(), sent.isRecurring()) << why;
    EXPECT_EQ(back.getNumberOfAttendees(), sent.getNumberOfAttendees()) << why;
    EXPECT_TRUE(back.hasSameAttendees(sent) || !sent.hasAttendees()) << why;
    if (!sent.isRecurring())
        return;
    const YxRecurrenceRule rule = back.getRecurrenceRule(), sentRule = sent.getRecurrenceRule();
    EXPECT_TRUE(rule.equalsIgnoreWeekStartAndLength(sentRule)) << why;
    EXPECT_EQ(rule.getCount(), sentRule.getCount()) << why;
    EXPECT_EQ(rule.getFirstDayOfWeek(), sentRule.getFirstDayOfWeek()) << why;
    ASSERT_EQ(back.getNumberOfDeletedOccurrences(), sent.getNumberOfDeletedOccurrences()) << why;
    for (uint32_t i = 0; i < sent.getNumberOfDeletedOccurrences(); ++i)
        EXPECT_TRUE(back.isOccurrenceDeleted(sent.getDeletedOccurrence(i))) << why;
    ASSERT_EQ(back.getNumberOfExceptions(), sent.getNumberOfExceptions()) << why;
    for (uint32_t i = 0; i < sent.getNumberOfExceptions(); ++i) {
        const YxAppointment e = back.getException(sent.getException(i).getRecurrenceId());
        ASSERT_FALSE(e.isNull()) << why;
        EXPECT_EQ(ascii(e.getSummary()), "Moved") << why;
        EXPECT_EQ(shown(e.getStartTime()), shown(sent.getException(i).getStartTime())) << why;
    }
}

class CalendarRoad : public yx::test::PortTest {
protected:
    yx::test::HostContext context;
    YxQXVCalendarBookManager manager{&context};
};

TEST_F(CalendarRoad, ThreeHundredAppointmentsThroughTheCalendar)
{
    constexpr int kAppointments = 300;
    constexpr uint32_t kOccurrences = 6;
    const std::vector<std::string> wire = judge("encode 2026 " + std::to_string(kAppointments));
    ASSERT_EQ(wire.size(), size_t{kAppointments});

    YxQXVCalendarBook* book = nullptr;
    host.Call([&] {
        ASSERT_EQ(manager.initialize(), yx::kOk);
        const int32_t id = manager.createCalendarId(YxString(u"acme"), YxString(u"kim@x.org"), YxString(u"kim@x.org"));
        book = manager.createCalendarBook(3, 0, id);
        ASSERT_EQ(manager.initCalendarBooks(3), yx::kOk);
    });
    ASSERT_NE(book, nullptr);
    Kwd::Social::Calendarbook& calendar = book->getKwdCalendarBook()->get();

    std::map<long long, YxAppointment> sent;
    int recurring = 0;
    for (int i = 0; i < kAppointments; ++i) {
        YxResult decoded = yx::kOk;
        YxAppointment a(yx::test::parse(yx::test::fromHex(wire[i]), &decoded));
        ASSERT_EQ(decoded, yx::kOk) << i;
        ASSERT_TRUE(a.isValidObject()) << i;
        if (a.isRecurring()) {
            addExceptions(a);
            ++recurring;
        }
        Kwd::Social::CalEvent event;
        ASSERT_EQ(yxAppointmentToKwdCalEvent(a, event, true), yx::kOk) << i;
        host.Call([&] { ASSERT_EQ(calendar.AddEvent(event), E_SUCCESS) << i; });
        sent.emplace(event.GetRecordId(), a);
    }
    EXPECT_EQ(recurring, 100);

    int expanded = 0;
    for (const std::string& line :
         judge("expand '" + host.DeviceFolder() + "/social.db' " + std::to_string(kOccurrences))) {
        std::istringstream fields(line);
        long long id = 0;
        fields >> id;
        std::vector<std::string> dates;
        for (std::string d; fields >> d;)
            dates.push_back(d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2));
        ASSERT_EQ(sent.count(id), 1u) << line;
        std::unique_ptr<Kwd::Social::CalEvent> stored(calendar.GetEventN(id));
        ASSERT_TRUE(stored) << id;
        YxAppointment back;
        ASSERT_EQ(kwdCalEventToYxAppointment(*stored, back, true), yx::kOk) << id;
        const YxRecurrenceRule rule = back.getRecurrenceRule();
        for (uint32_t n = 1; n <= kOccurrences; ++n) {
            bool pastEnd = false;
            const YxDateTime found = rule.getNthOccurrence(back.getStartTime(), n, &pastEnd);
            EXPECT_EQ(pastEnd ? "past end" : day(found), n <= dates.size() ? dates[n - 1] : "past end")
                << "event " << id << " n " << n << ": " << ascii(back.toShortString(8, 1));
        }
        ++expanded;
    }
    EXPECT_EQ(expanded, recurring);

    for (const auto& [id, a] : sent) {
        std::unique_ptr<Kwd::Social::CalEvent> stored(calendar.GetEventN(id));
        ASSERT_TRUE(stored) << id;
        YxAppointment back;
        ASSERT_EQ(kwdCalEventToYxAppointment(*stored, back, true), yx::kOk) << id;
        expectSame(back, a, "event " + std::to_string(id));
    }
}

}  // namespace
