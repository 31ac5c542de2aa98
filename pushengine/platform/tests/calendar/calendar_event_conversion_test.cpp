#include "yx/platform/calendar_event_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "calendar_dates.h"
#include "kwdhost/host.h"
#include "log_lines.h"
#include "social_db.h"
#include "yx/port/conversions.h"

namespace {

using Kwd::Base::String;
using Kwd::Social::Attendee;
using Kwd::Social::CalEvent;
using yx::test::ascii;
using yx::test::at;
using yx::test::shown;

YxAppointment timed(const YxDateTime& start, const YxDateTime& end)
{
    YxAppointment a;
    a.setSummary(YxString(u"Review"));
    a.setStartTime(start);
    a.setEndTime(end);
    return a;
}

CalEvent written(const YxAppointment& a)
{
    CalEvent event;
    EXPECT_EQ(yxAppointmentToKwdCalEvent(a, event, false), yx::kOk);
    return event;
}

YxAppointment read(const CalEvent& event)
{
    YxAppointment a;
    EXPECT_EQ(kwdCalEventToYxAppointment(event, a, false), yx::kOk);
    return a;
}

YxString repeated(char16_t c, uint32_t n)
{
    YxString s;
    for (uint32_t i = 0; i < n; ++i)
        s.append(c);
    return s;
}

YxRecurrenceRule weekly()
{
    YxRecurrenceRule rule;
    rule.setFrequency(Yx_RRULE_WEEKLY);
    rule.setDayOfWeekMask(0x0A);
    return rule;
}

TEST(CalendarEventConversion, TextsAreCutToTheirLimits)
{
    YxAppointment a = timed(at(2023, 5, 1, 9), at(2023, 5, 1, 10));
    a.setSummary(repeated(u's', 150));
    a.setLocation(repeated(u'l', 100));
    a.setDescription(repeated(u'd', 1200));
    const CalEvent event = written(a);
    EXPECT_EQ(ascii(kwdStringToYxString(event.GetSubject())), std::string(96, 's') + "...");
    EXPECT_EQ(ascii(kwdStringToYxString(event.GetLocation())), std::string(100, 'l')) << "100 is not cut";
    EXPECT_EQ(ascii(kwdStringToYxString(event.GetDescription())), std::string(996, 'd') + "...");
}

// Cut by UTF-16 units, a limit may fall between the two halves of a character beyond the
// first plane: the cut steps back before it.
TEST(CalendarEventConversion, ACutNeverSplitsACharacter)
{
    YxString summary = repeated(u'a', 95);
    for (int i = 0; i < 10; ++i)
        summary.append(u"\U0001F600");
    YxAppointment a = timed(at(2023, 5, 1, 9), at(2023, 5, 1, 10));
    a.setSummary(summary);
    const YxString subject = kwdStringToYxString(written(a).GetSubject());
    EXPECT_EQ(ascii(subject), std::string(95, 'a') + "...");
    YxString even = repeated(u'a', 94);
    for (int i = 0; i < 10; ++i)
        even.append(u"\U0001F600");
    a.setSummary(even);
    const YxString kept = kwdStringToYxString(written(a).GetSubject());
    ASSERT_EQ(kept.length(), 99u) << "a whole pair fits";
    EXPECT_EQ(kept.c_str()[94], 0xD83D);
    EXPECT_EQ(kept.c_str()[95], 0xDE00);

    YxString full = repeated(u'a', 98);
    full.append(u"\U0001F600");
    a.setSummary(full);
    EXPECT_EQ(kwdStringToYxString(written(a).GetSubject()).length(), 100u) << "at the limit nothing is cut";
    YxString description = repeated(u'a', 995);
    for (int i = 0; i < 10; ++i)
        description.append(u"\U0001F600");
    a.setDescription(description);
    EXPECT_EQ(ascii(kwdStringToYxString(written(a).GetDescription())), std::string(995, 'a') + "...");
}

TEST(CalendarEventConversion, RemindersAreCappedAndNegativeOnesIgnored)
{
    YxAppointment a = timed(at(2023, 5, 1, 9), at(2023, 5, 1, 10));
    a.setReminder(true);
    a.setReminderMinutes(50000);
    EXPECT_EQ(written(a).GetReminder(), std::optional<int>(40320));
    CalEvent event;
    event.SetReminder(15);
    a.setReminderMinutes(-5);
    ASSERT_EQ(yxAppointmentToKwdCalEvent(a, event, false), yx::kOk);
    EXPECT_EQ(event.GetReminder(), std::optional<int>(15)) << "left as it was";
    a.setReminder(false);
    ASSERT_EQ(yxAppointmentToKwdCalEvent(a, event, false), yx::kOk);
    EXPECT_EQ(event.GetReminder(), std::nullopt);
    a.setReminder(true);
    a.setReminderMinutes(1439);
    EXPECT_EQ(read(written(a)).getReminderMinutes(), 1439);
}

TEST(CalendarEventConversion, RecurrenceRules)
{
    YxAppointment a = timed(at(2023, 5, 1, 9), at(2023, 5, 1, 10));
    a.setRecurring(true);
    YxRecurrenceRule rule = weekly();
    rule.setFirstDayOfWeek(1);
    rule.setInterval(2);
    rule.setCount(7);
    rule.setUntil(at(2024, 1, 1));
    a.setRecurrenceRule(rule);
    const CalEvent event = written(a);
    const Kwd::Social::Recurrence* r = event.GetRecurrence();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetWeekStart(), 0x02);
    EXPECT_EQ(r->GetDayOfWeek(), 0x0A);
    EXPECT_EQ(r->GetInterval(), 2);
    EXPECT_EQ(r->GetCounts(), 7) << "the count wins";
    EXPECT_EQ(r->GetUntil(), nullptr);
    const YxRecurrenceRule back = read(event).getRecurrenceRule();
    EXPECT_EQ(back.getFirstDayOfWeek(), 1);
    EXPECT_TRUE(back.equalsIgnoreWeekStartAndLength(rule));

    YxRecurrenceRule last;
    last.setFrequency(Yx_RRULE_MONTHLY);
    last.setDayOfWeekMask(0x20);
    last.setDayInstanceNumber(-1);
    a.setRecurrenceRule(last);
    const CalEvent monthly = written(a);
    EXPECT_EQ(monthly.GetRecurrence()->GetWeekOfMonth(), 5);
    ASSERT_NE(monthly.GetRecurrence()->GetUntil(), nullptr) << "no count, no end: the platform's last date";
    EXPECT_EQ(*monthly.GetRecurrence()->GetUntil(), Kwd::Base::DateTime::GetMaxValue());
    EXPECT_EQ(read(monthly).getRecurrenceRule().getDayInstanceNumber(), -1);

    YxRecurrenceRule daily;
    daily.setFrequency(Yx_RRULE_DAILY);
    daily.setDayOfWeekMask(0x7F);
    daily.setByMonthDay(3);
    a.setRecurrenceRule(daily);
    const CalEvent plain = written(a);
    EXPECT_EQ(plain.GetRecurrence()->GetDayOfWeek(), 0) << "no mask for a daily rule";
    EXPECT_EQ(plain.GetRecurrence()->GetDayOfMonth(), 0) << "no month day for a daily rule";
}

TEST(CalendarEventConversion, AllDayEvents)
{
    const YxTimeZone zone(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Written: midnight to midnight two days later is all-day whatever the flag says.
    const CalEvent twoDays = written(timed(at(2023, 5, 1), at(2023, 5, 3)));
    EXPECT_TRUE(twoDays.IsAllDayEvent());
    EXPECT_FALSE(written(timed(at(2023, 5, 1), at(2023, 5, 1, 0, 1))).IsAllDayEvent());

    // Read: a zero-length all-day event lasts its whole day, from local midnight, in UTC.
    CalEvent event;
    Kwd::Base::DateTime day;
    day.SetValue(2023, 5, 1, 0, 0);
    event.SetStartAndEndTime(day, day);
    event.SetAllDayEvent(true);
    event.SetTimeZone(yxTimeZoneToKwdTimeZone(zone));
    const YxAppointment a = read(event);
    const YxTimeZone readZone = a.getTimeZone();
    ASSERT_FALSE(readZone.isNull());
    EXPECT_EQ(shown(a.getStartTime()), shown(readZone.convertToUTC(at(2023, 5, 1))));
    EXPECT_EQ(shown(a.getEndTime()), shown(readZone.convertToUTC(at(2023, 5, 2))));
    EXPECT_TRUE(a.isAllDay());
}

TEST(CalendarEventConversion, StatusAndAttendees)
{
    YxAppointment a = timed(at(2023, 5, 1, 9), at(2023, 5, 1, 10));
    a.setStatus(1);
    const CalEvent single = written(a);
    EXPECT_EQ(single.GetStatus(), 3);
    EXPECT_EQ(read(single).getStatus(), 1);

    a.addAttendee(YxMeetingParticipant(YxString(u"Lee"), YxString(u"mailto:lee@x.org"), 0, 1, 1, 1));
    a.setOrganizer(YxMeetingParticipant(YxString(u"Kim"), YxString(u"kim@x.org"), 0, 0, 1, 0));
    a.setMeetingStatus(5);
    const CalEvent meeting = written(a);
    EXPECT_EQ(meeting.GetStatus(), 3) << "the meeting status with attendees";
    std::unique_ptr<Kwd::Base::Collection::IList> list(meeting.GetAllAttendeesN());
    ASSERT_EQ(list->GetCount(), 2);
    const auto* lee = static_cast<const Attendee*>(list->GetAt(0));
    EXPECT_EQ(lee->GetEmail(), String(L"lee@x.org")) << "\"mailto:\" dropped";
    EXPECT_EQ(lee->GetRole(), Kwd::Social::ATTENDEE_ROLE_REQUIRED_ATTENDEE);
    EXPECT_EQ(lee->GetStatus(), Kwd::Social::ATTENDEE_STATUS_ACCEPTED);
    EXPECT_EQ(static_cast<const Attendee*>(list->GetAt(1))->GetRole(), Kwd::Social::ATTENDEE_ROLE_ORGANIZER);
    list->RemoveAll(true);
    const YxAppointment back = read(meeting);
    EXPECT_EQ(ascii(back.getOrganizer().getEmailAddress()), "kim@x.org");
    EXPECT_EQ(back.getNumberOfAttendees(), 2u);

    Attendee nobody;
    YxMeetingParticipant p;
    EXPECT_EQ(kwdAttendeeToYxMeetingParticipant(nobody, p), yx::kFailed) << "no address";
    Attendee unnamed;
    unnamed.SetEmail(String(L"al@x.org"));
    ASSERT_EQ(kwdAttendeeToYxMeetingParticipant(unnamed, p), yx::kOk);
    EXPECT_EQ(ascii(p.getDisplayName()), "al@x.org");
}

TEST(CalendarEventConversion, AnInstanceIsReadOnlyWithTheExceptionsFlag)
{
    YxAppointment a = timed(at(2023, 5, 1, 9), at(2023, 5, 1, 10));
    a.setRecurring(true);
    a.setRecurrenceRule(weekly());
    const CalEvent series = written(a);
    std::unique_ptr<CalEvent> instance(series.GetInstanceN(yxDateTimeToKwdDateTime(at(2023, 5, 3, 9))));
    ASSERT_TRUE(instance);
    YxAppointment out;
    EXPECT_EQ(kwdCalEventToYxAppointment(*instance, out, false), yx::kUnsupported);
    YxAppointment occurrence;
    ASSERT_EQ(kwdCalEventToYxAppointment(*instance, occurrence, true), yx::kOk);
    EXPECT_EQ(shown(occurrence.getRecurrenceId()), "2023-05-03 09:00");
}

TEST(CalendarEventConversion, EachStepIsTracedOnKwdCal)
{
    YxAppointment a = timed(at(2023, 5, 1, 9), at(2023, 5, 1, 10));
    a.setRecurring(true);
    YxRecurrenceRule rule = weekly();
    rule.setCount(3);
    a.setRecurrenceRule(rule);
    a.setClass(7);
    auto* log = new yx::test::LogLines("kwd.cal");
    CalEvent event;
    ASSERT_EQ(yxAppointmentToKwdCalEvent(a, event, false), yx::kOk);
    YxAppointment back;
    ASSERT_EQ(kwdCalEventToYxAppointment(event, back, false), yx::kOk);
    const std::vector<std::string> lines = log->lines;
    log->detach();
    for (const char* expected :
         {"yxAppointmentToKwdCalEvent - enter", "yxAppointmentToKwdCalEvent SetSubject - 'Review'",
          "Unsupported event sensitivity: 7", "yxAppointmentToKwdCalEvent SetCounts - 3",
          "yxAppointmentToKwdCalEvent SetDayOfWeek - 10", "yxAppointmentToKwdCalEvent - leave",
          "kwdCalEventToYxAppointment - enter", "kwdCalEventToYxAppointment setSummary - 'Review'",
          "kwdCalEventToYxAppointment setBusyType - 3", "kwdCalEventToYxAppointment - leave"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
}

std::string sqlite(const kwdhost::Host& host, const std::string& sql) { return yx::test::socialDb(host, sql); }

// Through the platform's calendar and its file: what sqlite3 reads is what was written, and
// the event read back converts to an equal appointment.
TEST(CalendarEventConversion, ASeriesWithExceptionsRoundTripsThroughTheCalendar)
{
    kwdhost::Host host;
    Kwd::Social::CalendarbookManager manager;
    ASSERT_EQ(manager.Construct(), E_SUCCESS);
    const auto id = manager.CreateCalendarbook(String(L"sns"), String(L"kim@x.org"), String(L"kim@x.org"));
    Kwd::Social::Calendarbook book;
    ASSERT_EQ(book.Construct(id), E_SUCCESS);

    YxAppointment a = timed(at(2023, 5, 1, 9), at(2023, 5, 1, 10, 30));
    a.setSummary(repeated(u's', 150));
    a.setLocation(YxString(u"Room 3"));
    a.setRecurring(true);
    YxRecurrenceRule rule = weekly();
    rule.setFirstDayOfWeek(1);
    rule.setCount(10);
    a.setRecurrenceRule(rule);
    a.setReminder(true);
    a.setReminderMinutes(1439);
    a.addDeletedOccurrence(at(2023, 5, 8, 9));
    YxAppointment moved;
    moved.setRecurrenceId(at(2023, 5, 10, 9));
    moved.setStartTime(at(2023, 5, 10, 11));
    moved.setEndTime(at(2023, 5, 10, 12));
    moved.setSummary(YxString(u"Moved"));
    a.addException(moved);
    // The platform keeps no participant type: it reads back as 0.
    a.addAttendee(YxMeetingParticipant(YxString(u"Lee"), YxString(u"lee@x.org"), 0, 1, 0, 2));

    CalEvent event;
    ASSERT_EQ(yxAppointmentToKwdCalEvent(a, event, true), yx::kOk);
    ASSERT_EQ(book.AddEvent(event), E_SUCCESS);
    EXPECT_EQ(sqlite(host,
                     "SELECT length(subject), week_start, day_of_week, counts, reminder_minutes FROM events "
                     "JOIN event_recurrences ON event = events.id"),
              "99|2|10|10|1439\n");
    EXPECT_EQ(sqlite(host, "SELECT count(*) FROM event_left_out"), "1\n");
    EXPECT_EQ(sqlite(host, "SELECT count(*) FROM event_changed"), "1\n");

    std::unique_ptr<CalEvent> stored(book.GetEventN(event.GetRecordId()));
    ASSERT_TRUE(stored);
    YxAppointment back;
    ASSERT_EQ(kwdCalEventToYxAppointment(*stored, back, true), yx::kOk);
    EXPECT_EQ(ascii(back.getSummary()), std::string(96, 's') + "...");
    EXPECT_EQ(ascii(back.getLocation()), "Room 3");
    EXPECT_EQ(shown(back.getStartTime()), "2023-05-01 09:00");
    EXPECT_EQ(back.getDuration(), 90);
    EXPECT_TRUE(back.getRecurrenceRule().equalsIgnoreWeekStartAndLength(rule));
    EXPECT_EQ(back.getRecurrenceRule().getCount(), 10u);
    EXPECT_EQ(back.getRecurrenceRule().getFirstDayOfWeek(), 1);
    EXPECT_TRUE(back.isOccurrenceDeleted(at(2023, 5, 8, 9)));
    const YxAppointment exception = back.getException(at(2023, 5, 10, 9));
    ASSERT_FALSE(exception.isNull());
    EXPECT_EQ(ascii(exception.getSummary()), "Moved");
    EXPECT_EQ(shown(exception.getStartTime()), "2023-05-10 11:00");
    EXPECT_TRUE(back.hasSameAttendees(a)) << "the attendee as written";
    EXPECT_EQ(back.getReminderMinutes(), 1439);
}

}  // namespace
