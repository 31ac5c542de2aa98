#include "yx/records/appointment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appointment_log.h"
#include "calendar_dates.h"

namespace {

using yx::test::ascii;
using yx::test::at;
using yx::test::shown;

YxMeetingParticipant attendee(const char16_t* name, const char16_t* address)
{
    return YxMeetingParticipant(YxString(name), YxString(address), 0, 1, 1, 0);
}

YxAppointment meeting(const YxDateTime& start, int32_t minutes)
{
    YxAppointment a;
    a.setSummary(YxString(u"Planning"));
    a.setStartTime(start);
    a.setDuration(minutes);
    return a;
}

std::vector<std::string> deletedOccurrences(const YxAppointment& a)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < a.getNumberOfDeletedOccurrences(); ++i)
        out.push_back(shown(a.getDeletedOccurrence(i)));
    return out;
}

TEST(Appointment, AnEmptyAppointmentReadsItsDefaults)
{
    const YxAppointment a;
    EXPECT_EQ(a.getBusyType(), 3);
    EXPECT_EQ(a.getPriority() + a.getClass() + a.getStatus() + a.getMeetingStatus() + a.getReminderMinutes(), 0);
    EXPECT_FALSE(a.isReminderSet() || a.isAllDay() || a.isAnniversary() || a.isRecurring());
    EXPECT_TRUE(a.getSummary().isNull() && a.getStartTime().isNull() && a.getOrganizer().isNull());
    EXPECT_TRUE(a.getRecurrenceRule().isNull() && a.getTimeZone().isNull() && a.getAttendees().isNull());
    EXPECT_EQ(a.getNumberOfAttendees() + a.getNumberOfCategories() + a.getNumberOfExceptions(), 0u);
    EXPECT_TRUE(a.getAttendee(0).isNull()) << "a missing list reads null elements";
    EXPECT_EQ(YxSyncServiceCalendarInfo().getContentId(), 257);
}

TEST(Appointment, TheDurationInWholeMinutes)
{
    struct Case {
        int64_t endAfterMillis;
        int32_t minutes;
    };
    const Case cases[] = {{90500, 1}, {-60000, 0}, {59999, 0}, {3600000, 60}, {-1, 0}};
    for (const Case& c : cases) {
        YxAppointment a;
        a.setStartTime(at(2023, 5, 1, 10));
        a.setEndTime(YxDateTime(at(2023, 5, 1, 10).getMillisValue() + c.endAfterMillis));
        EXPECT_EQ(a.getDuration(), c.minutes) << c.endAfterMillis;
    }
    YxAppointment noStart;
    EXPECT_EQ(noStart.setDuration(30), yx::kInvalidState);
    EXPECT_FALSE(noStart.hasEndTime());
    EXPECT_EQ(shown(meeting(at(2023, 5, 1, 23, 30), 90).getEndTime()), "2023-05-02 01:00");
}

TEST(Appointment, DeletedOccurrencesAreKeptSortedAndOnce)
{
    YxAppointment a;
    a.addDeletedOccurrence(at(2023, 5, 8));
    a.addDeletedOccurrence(at(2023, 5, 8));
    a.addDeletedOccurrence(at(2023, 5, 1));
    a.addDeletedOccurrence(at(2023, 5, 15));
    EXPECT_EQ(deletedOccurrences(a),
              (std::vector<std::string>{"2023-05-01 00:00", "2023-05-08 00:00", "2023-05-15 00:00"}));
    EXPECT_TRUE(a.isOccurrenceDeleted(at(2023, 5, 8)));
    EXPECT_FALSE(a.isOccurrenceDeleted(YxDateTime(at(2023, 5, 8).getMillisValue() + 1))) << "to the millisecond";
    EXPECT_EQ(a.removeDeletedOccurrence(at(2023, 5, 9)), yx::kNotFound);
    EXPECT_EQ(a.removeDeletedOccurrence(at(2023, 5, 8)), yx::kOk);
    EXPECT_EQ(deletedOccurrences(a), (std::vector<std::string>{"2023-05-01 00:00", "2023-05-15 00:00"}));
    EXPECT_EQ(YxAppointment().removeDeletedOccurrence(at(2023, 5, 1)), yx::kNotFound) << "no list";
    a.addRecurrenceDate(at(2023, 6, 2));
    a.addRecurrenceDate(at(2023, 6, 1));
    a.addRecurrenceDate(at(2023, 6, 2));
    ASSERT_EQ(a.getNumberOfRecurrenceDates(), 2u);
    EXPECT_EQ(shown(a.getRecurrenceDate(0)), "2023-06-01 00:00");
    a.removeRecurrenceDates();
    EXPECT_FALSE(a.hasRecurrenceDates());
}

TEST(Appointment, CategoriesAscendWithDuplicatesBeside)
{
    YxAppointment a;
    for (const char16_t* c : {u"work", u"Home", u"home", u"work", u"a"})
        a.addCategory(YxString(c));
    std::vector<std::string> got;
    for (uint32_t i = 0; i < a.getNumberOfCategories(); ++i)
        got.push_back(ascii(a.getCategory(i)));
    EXPECT_EQ(got, (std::vector<std::string>{"Home", "a", "home", "work", "work"}));
    a.clearCategories();
    EXPECT_TRUE(a.hasCategories());
    EXPECT_EQ(a.getNumberOfCategories(), 0u);
}

TEST(Appointment, ExceptionsAreOrderedAndFoundByRecurrenceId)
{
    YxAppointment a;
    for (int day : {15, 1, 8}) {
        YxAppointment e;
        e.setRecurrenceId(at(2023, 5, day));
        e.setSummary(YxString(u"moved"));
        a.addException(e);
    }
    ASSERT_EQ(a.getNumberOfExceptions(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.getException(i).getRecurrenceId().getDay(), int32_t(1 + 7 * i));
    EXPECT_FALSE(a.getException(at(2023, 5, 8)).isNull());
    EXPECT_TRUE(a.getException(at(2023, 5, 9)).isNull()) << "only other recurrence ids";
    EXPECT_TRUE(YxAppointment().getException(at(2023, 5, 9)).isNull()) << "no list";
    EXPECT_EQ(a.deleteException(at(2023, 5, 9)), yx::kNotFound);
    EXPECT_EQ(a.deleteException(at(2023, 5, 8)), yx::kOk);
    EXPECT_EQ(a.getNumberOfExceptions(), 2u);
    EXPECT_TRUE(a.getException(at(2023, 5, 8)).isNull());
    EXPECT_EQ(YxAppointment().deleteException(at(2023, 5, 8)), yx::kNotFound);
}

TEST(Appointment, EqualityIsByRecurrenceIdWhenBothHaveOne)
{
    YxAppointment a, b;
    a.setRecurrenceId(at(2023, 5, 1));
    b.setRecurrenceId(at(2023, 5, 1));
    a.setSummary(YxString(u"one"));
    b.setSummary(YxString(u"other"));
    EXPECT_TRUE(a.equals(b));
    b.setRecurrenceId(at(2023, 5, 2));
    EXPECT_EQ(a.compare(b), -1);
    EXPECT_EQ(b.compare(a), 1);
    YxAppointment c = a.clone(), d = a.clone();
    c.remove(Yx_KEY_CALENDAR_RECURRENCE_ID);
    d.remove(Yx_KEY_CALENDAR_RECURRENCE_ID);
    EXPECT_TRUE(c.equals(d)) << "as maps";
    d.setSummary(YxString(u"changed"));
    EXPECT_FALSE(c.equals(d));
}

TEST(Appointment, TheInstanceOfAnOccurrence)
{
    YxAppointment master = meeting(at(2023, 5, 1, 9), 45);
    EXPECT_TRUE(master.getRecurrenceInstance(at(2023, 5, 8, 9)).isNull()) << "not recurring";
    master.setRecurring(true);
    YxRecurrenceRule rule{YxIntArrayMap()};
    rule.setFrequency(Yx_RRULE_WEEKLY);
    master.setRecurrenceRule(rule);
    master.addRecurrenceDate(at(2023, 6, 1, 9));
    master.addDeletedOccurrence(at(2023, 5, 15, 9));
    master.setGlobalMeetingId(YxBlob());
    master.setTimeZone(YxTimeZone(0));
    master.setCriticalTime(at(2023, 5, 1));
    master.setLocation(YxString(u"Room 2"));
    master.addAttendee(attendee(u"Ann", u"ann@x.org"));
    YxAppointment moved;
    moved.setRecurrenceId(at(2023, 5, 22, 9));
    moved.setStartTime(at(2023, 5, 22, 11));
    master.addException(moved);

    const YxAppointment instance = master.getRecurrenceInstance(at(2023, 5, 8, 9));
    ASSERT_FALSE(instance.isNull());
    for (const int32_t key :
         {Yx_KEY_CALENDAR_RECURRENCE_RULE, Yx_KEY_CALENDAR_RECURRENCE_DATES, Yx_KEY_CALENDAR_DELETED_OCCURRENCES,
          Yx_KEY_CALENDAR_EXCEPTIONS, Yx_KEY_CALENDAR_RECURRING, Yx_KEY_CALENDAR_GLOBAL_MEETING_ID,
          Yx_KEY_CALENDAR_TIME_ZONE, Yx_KEY_CALENDAR_CRITICAL_TIME})
        EXPECT_FALSE(instance.containsKey(key)) << std::hex << key;
    EXPECT_EQ(shown(instance.getStartTime()), "2023-05-08 09:00");
    EXPECT_EQ(shown(instance.getRecurrenceId()), "2023-05-08 09:00");
    EXPECT_EQ(instance.getDuration(), 45);
    EXPECT_EQ(ascii(instance.getLocation()), "Room 2");
    EXPECT_EQ(instance.getNumberOfAttendees(), 1u);
    EXPECT_TRUE(master.hasExceptions() && master.hasRecurrenceRule()) << "the master is not changed";
    EXPECT_EQ(shown(master.getStartTime()), "2023-05-01 09:00");
    EXPECT_EQ(shown(master.getRecurrenceInstance(at(2023, 5, 22, 9)).getStartTime()), "2023-05-22 11:00")
        << "the exception as stored";
}

TEST(Appointment, AttendeesAreMatchedByAddressIgnoringCaseAndCropped)
{
    YxAppointment a;
    EXPECT_EQ(a.updateAttendee(attendee(u"Ann", u"ann@x.org")), yx::kOk);
    EXPECT_EQ(a.getNumberOfAttendees(), 1u) << "the list is made";
    YxMeetingParticipant answer = attendee(u"Ann B", u"ANN@X.ORG");
    answer.setStatus(2);
    a.updateAttendee(answer);
    ASSERT_EQ(a.getNumberOfAttendees(), 1u) << "updated, not added";
    EXPECT_EQ(a.getAttendee(0).getStatus(), 2);
    EXPECT_EQ(ascii(a.getAttendee(0).getDisplayName()), "Ann B");
    EXPECT_EQ(ascii(a.getAttendee(0).getEmailAddress()), "ann@x.org");
    YxMeetingParticipant noAddress{YxIntArrayMap()};
    noAddress.setDisplayName(YxString(u"Bo"));
    a.updateAttendee(noAddress);
    a.updateAttendee(noAddress);
    EXPECT_EQ(a.getNumberOfAttendees(), 3u) << "without an address nothing matches";

    for (const char16_t* who : {u"c@x.org", u"d@x.org"})
        a.addAttendee(attendee(who, who));
    YxAppointment copy(a.deepClone());
    EXPECT_TRUE(a.hasSameAttendees(copy));
    EXPECT_EQ(a.cropAttendeeList(5), yx::kOk);
    EXPECT_FALSE(a.hasAttendeeInfo()) << "five kept of five: nothing changes";
    a.cropAttendeeList(2);
    EXPECT_EQ(a.getNumberOfAttendees(), 2u);
    EXPECT_EQ(ascii(a.getAttendee(1).getDisplayName()), "Bo");
    EXPECT_EQ(a.getAttendeeInfo().getFullSize(), 5u);
    EXPECT_TRUE(a.getAttendeeInfo().hasStartIndex());
    EXPECT_EQ(a.getAttendeeInfo().getStartIndex(), 0u);
    EXPECT_FALSE(a.hasSameAttendees(copy));
    EXPECT_TRUE(YxAppointment().hasSameAttendees(YxAppointment()));
    EXPECT_FALSE(a.hasSameAttendees(YxAppointment()));
    a.nullifyAttendees();
    EXPECT_TRUE(a.hasAttendees());
    EXPECT_TRUE(a.getAttendees().isNull());
}

TEST(Appointment, DuplicatesAreTheSameEvent)
{
    const YxAppointment base = meeting(at(2023, 5, 1, 9), 30);
    struct Case {
        const char* why;
        void (*change)(YxAppointment&);
        bool duplicate;
    };
    const Case cases[] = {
        {"a copy", [](YxAppointment&) {}, true},
        {"another summary", [](YxAppointment& a) { a.setSummary(YxString(u"planning")); }, false},
        {"a location on one side only", [](YxAppointment& a) { a.setLocation(YxString(u"Hall")); }, true},
        {"another length", [](YxAppointment& a) { a.setDuration(31); }, false},
        {"another start",
         [](YxAppointment& a) {
             a.setStartTime(at(2023, 5, 1, 10));
             a.setDuration(30);
         },
         false},
        {"the same instant in another zone",
         [](YxAppointment& a) {
             a.setTimeZone(YxTimeZone(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
             a.setStartTime(a.getTimeZone().convertFromUTC(at(2023, 5, 1, 9)));
             a.setDuration(30);
         },
         true},
        {"recurring on one side", [](YxAppointment& a) { a.setRecurring(true); }, false},
    };
    for (const Case& c : cases) {
        YxAppointment other(base.deepClone());
        c.change(other);
        EXPECT_EQ(base.isDuplicate(other), c.duplicate) << c.why;
    }
    YxAppointment weekly(base.deepClone()), sameSeries(base.deepClone());
    for (YxAppointment* a : {&weekly, &sameSeries}) {
        YxRecurrenceRule rule{YxIntArrayMap()};
        rule.setFrequency(Yx_RRULE_WEEKLY);
        rule.setDayOfWeekMask(2);
        a->setRecurring(true);
        a->setRecurrenceRule(rule);
    }
    sameSeries.getRecurrenceRule().setCount(4);
    EXPECT_TRUE(weekly.isDuplicate(sameSeries)) << "the length of a series does not count";
    sameSeries.getRecurrenceRule().setDayOfWeekMask(4);
    EXPECT_FALSE(weekly.isDuplicate(sameSeries));
}

TEST(Appointment, TheShortTextForLogs)
{
    struct Case {
        void (*build)(YxAppointment&);
        std::string expected;
    };
    const Case cases[] = {
        {[](YxAppointment&) {}, "<no summary>"},
        {[](YxAppointment& a) { a.setSummary(YxString(u"Board meeting")); }, "Board me****g"},
        {[](YxAppointment& a) { a.setSummary(YxString(u"Dentist")); }, "Dentist"},
        {[](YxAppointment& a) { a.setStartTime(at(2023, 5, 1, 9, 5)); }, "<no summary>, starts at 2023-05-01 09:05"},
        {[](YxAppointment& a) { a.put(Yx_KEY_CALENDAR_START_TIME, YxObject()); }, "<no summary>invalid start time"},
        {[](YxAppointment& a) {
             a.setStartTime(at(2023, 5, 1, 9));
             a.setDuration(50);
         },
         "<no summary>, starts at 2023-05-01 09:00, duration 50 min"},
        {[](YxAppointment& a) { a.setRecurring(true); }, "<no summary>, recurring"},
        {[](YxAppointment& a) {
             a.setRecurring(true);
             YxRecurrenceRule r{YxIntArrayMap()};
             r.setFrequency(Yx_RRULE_MONTHLY);
             a.setRecurrenceRule(r);
         },
         "<no summary>, recurring (monthly)"},
        {[](YxAppointment& a) {
             a.setRecurring(true);
             a.put(Yx_KEY_CALENDAR_RECURRENCE_RULE, YxObject());
         },
         "<no summary>, recurring (wrong rule)"},
    };
    for (const Case& c : cases) {
        YxAppointment a;
        c.build(a);
        EXPECT_EQ(ascii(a.toShortString(8, 1)), c.expected);
    }
    YxAppointment twelve;
    twelve.setSummary(YxString(u"abcdefghijkl"));
    EXPECT_EQ(ascii(YxSyncServiceCalendarInfo().toShortString(twelve, 101)), "abcdefgh***l");
    YxSyncItem item(1, 2, 0, 0, 101);
    EXPECT_EQ(ascii(YxAppointment::toShortString(item)), "<null>");
    item.setItemData(twelve);
    EXPECT_EQ(ascii(YxAppointment::toShortString(item)), "abcdefgh***l");
    item.setDataType(1);
    EXPECT_TRUE(YxAppointment::toShortString(item).isNull());
}

TEST(Appointment, AddsAndDeletesAreUnsupported)
{
    YxAppointment a;
    EXPECT_EQ(a.applyAdds(YxAppointment()), yx::kUnsupported);
    EXPECT_EQ(a.applyDeletes(YxAppointment()), yx::kUnsupported);
    EXPECT_EQ(a.getCount(), 0);
}

TEST(Appointment, Validation)
{
    struct Case {
        const char* why;
        void (*build)(YxAppointment&);
        bool valid;
        const char* logged;
    };
    const Case cases[] = {
        {"partial without times", [](YxAppointment&) {}, true, nullptr},
        {"complete with both times",
         [](YxAppointment& a) {
             a.setCompleteObject();
             a.setStartTime(at(2023, 5, 1));
             a.setEndTime(at(2023, 5, 1, 1));
         },
         true, nullptr},
        {"complete without end",
         [](YxAppointment& a) {
             a.setCompleteObject();
             a.setStartTime(at(2023, 5, 1));
         },
         false, "The object 'get(Yx_KEY_CALENDAR_END_TIME)' is NULL or invalid type"},
        {"partial with a text start", [](YxAppointment& a) { a.put(Yx_KEY_CALENDAR_START_TIME, YxString(u"x")); },
         false, "The object 'get(Yx_KEY_CALENDAR_START_TIME)' is invalid type"},
        {"a number as summary", [](YxAppointment& a) { a.put(Yx_KEY_CALENDAR_SUMMARY, YxInteger(1)); }, false,
         "The object 'get(Yx_KEY_CALENDAR_SUMMARY)' is invalid type"},
        {"an integer priority", [](YxAppointment& a) { a.put(Yx_KEY_CALENDAR_PRIORITY, YxInteger(1)); }, false,
         "The object 'get(Yx_KEY_CALENDAR_PRIORITY)' is invalid type"},
        {"a colour is not checked", [](YxAppointment& a) { a.put(Yx_KEY_CALENDAR_COLOR_ID, YxInteger(1)); }, true,
         nullptr},
        {"a text attendee",
         [](YxAppointment& a) {
             YxObjectList list;
             list.add(YxString(u"ann"));
             a.setAttendees(list);
         },
         false, "The object 'attendeeList.getAt(i)' is NULL or invalid type"},
        {"a wrong organiser",
         [](YxAppointment& a) {
             YxMeetingParticipant p{YxIntArrayMap()};
             p.put(Yx_KEY_CALENDAR_PART_ROLE, YxString(u"x"));
             a.setOrganizer(p);
         },
         false, "The object 'get(Yx_KEY_CALENDAR_PART_ROLE)' is invalid type"},
        {"a null deleted occurrence",
         [](YxAppointment& a) {
             YxObjectList list;
             list.add(YxObject());
             a.put(Yx_KEY_CALENDAR_DELETED_OCCURRENCES, list);
         },
         false, "The object 'deletedOccurrences.getAt(i)' is NULL or invalid type"},
        {"a wrong rule",
         [](YxAppointment& a) {
             YxRecurrenceRule r{YxIntArrayMap()};
             r.put(Yx_KEY_CALENDAR_RRULE_COUNT, YxString(u"x"));
             a.setRecurrenceRule(r);
         },
         false, "The object 'get(Yx_KEY_CALENDAR_RRULE_COUNT)' is invalid type"},
        {"an exception without its end",
         [](YxAppointment& a) {
             YxAppointment e;
             e.setCompleteObject();
             e.setStartTime(at(2023, 5, 1));
             a.addException(e);
         },
         false, "The object 'get(Yx_KEY_CALENDAR_END_TIME)' is NULL or invalid type"},
        {"a sound exception",
         [](YxAppointment& a) {
             YxAppointment e;
             e.setRecurrenceId(at(2023, 5, 1));
             a.addException(e);
         },
         true, nullptr},
        // A server's exceptions of exceptions would make the check recurse without bound.
        {"an exception holding exceptions",
         [](YxAppointment& a) {
             YxAppointment e, inner;
             e.addException(inner);
             a.addException(e);
         },
         false, "The object 'get(Yx_KEY_CALENDAR_EXCEPTIONS)' is invalid type"},
    };
    for (const Case& c : cases) {
        YxAppointment a;
        c.build(a);
        bool valid = false;
        const auto lines = yx::test::appointmentLog([&] { valid = a.isValidObject(); });
        EXPECT_EQ(valid, c.valid) << c.why;
        EXPECT_EQ(lines, c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{}) << c.why;
        EXPECT_EQ(YxSyncServiceCalendarInfo().isObjectValid(a, 101), c.valid) << c.why;
    }
}

// Exceptions nested a thousand deep are refused at the second level, not walked.
TEST(Appointment, DeeplyNestedExceptionsAreRefusedWithoutRecursion)
{
    YxAppointment outer;
    for (int i = 0; i < 1000; ++i) {
        YxAppointment wrapper;
        wrapper.addException(outer);
        outer = wrapper;
    }
    EXPECT_FALSE(outer.isValidObject());
}

TEST(CalendarFolder, ReadsItsDefaultsAndKeepsWhatIsSet)
{
    YxCalendarFolder f;
    EXPECT_EQ(f.getAccessLevel(), 0);
    EXPECT_FALSE(f.isHidden() || f.isSelected() || f.isCanEdit() || f.isDefaultFolder());
    EXPECT_TRUE(f.getSummary().isNull() && f.getLocation().isNull() && f.getTimeZone().isNull() &&
                f.getColor().isNull());
    f.setAccessLevel(0x1FF & 0xFF);
    f.setDefaultFolder(true);
    f.setFolderName(YxString(u"Work"));
    f.setTimeZone(YxTimeZone(3));
    EXPECT_EQ(f.getAccessLevel(), 0xFF);
    EXPECT_TRUE(f.isDefaultFolder() && f.hasDefaultFolder() && !f.hasHidden());
    EXPECT_FALSE(f.getTimeZone().isNull());
    EXPECT_EQ(ascii(f.toShortString()), "Work");
}

}  // namespace
