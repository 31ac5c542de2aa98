// Meetings told by mail, over the recording stores of a real account's mail and calendar
// services: what each change of a meeting sends, to whom and under which subject, what it
// leaves in the calendar, and the attendee difference behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail_and_calendar_fixture.h"
#include "yx/api/calendar_api.h"
#include "yx/records/calendar_keys.h"
#include "yx/records/recurrence_rule.h"

namespace yx::test {
namespace {

constexpr const char16_t* kOwnAddress = u"user@acme.test";  // the fixture account's

YxMeetingParticipant person(const char16_t* name, const char16_t* address, YxMeetingParticipantRole role = 1)
{
    return YxMeetingParticipant(YxString(name), address ? YxString(address) : YxString(YxObject()), 0, role, 0, 0);
}

YxAppointment meeting(const YxMeetingParticipant& organizer, std::vector<YxMeetingParticipant> attendees,
                      const char16_t* summary = u"Review")
{
    YxAppointment a;
    if (summary)
        a.setSummary(YxString(summary));
    a.setStartTime(YxDateTime(int64_t{1767261600000}));
    a.setEndTime(YxDateTime(int64_t{1767265200000}));
    if (!organizer.isNull())
        a.setOrganizer(organizer);
    for (const YxMeetingParticipant& p : attendees)
        a.addAttendee(p);
    return a;
}

// A sent mail as the test reads it: subject, to-recipients and the meeting status it carries.
struct Sent {
    std::string subject;
    std::vector<std::string> to;
    int status;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sent& s)
{
    out << '"' << s.subject << "\" to";
    for (const std::string& t : s.to)
        out << ' ' << t;
    return out << " status " << s.status;
}

class MeetingMails : public MailAndCalendarTest {
protected:
    void storeOnly(const YxAppointment& a)
    {
        ui([&] {
            mails->items.clear();
            appointments->items.clear();
            appointments->items[1] = a;
        });
    }
    std::vector<Sent> sent()
    {
        std::vector<Sent> all;
        ui([&] {
            for (const auto& [id, item] : mails->items) {
                const YxMail m(item);
                Sent s{utf8(m.getSubject()), {}, YxAppointment(m.getMeetingData()).getMeetingStatus()};
                const YxObjectList to = m.getRecipientList(YX_MAIL_RECIPIENT_TO);
                for (uint32_t i = 0; !to.isNull() && i < to.getSize(); ++i)
                    s.to.push_back(utf8(YxMailAddress(to.getAt(i)).getAddress()));
                all.push_back(s);
            }
        });
        return all;
    }
};

// Deleting a meeting: as its organizer the attendees hear "Cancelled: ", as an attendee
// answering the organizer hears "Declined: "; the account itself and entries without an
// address hear nothing; without a notice asked for nothing is sent; the meeting is gone.
TEST_F(MeetingMails, DeletingAMeetingTellsItsPeople)
{
    const YxAppointment own =
        meeting(person(u"User", kOwnAddress, 0),
                {person(u"Ann", u"ann@acme.test"), person(u"Me", u"USER@acme.test"), person(u"Me", kOwnAddress),
                 person(u"Nobody", nullptr), person(u"Bob", u"bob@acme.test")});
    const YxAppointment theirs =
        meeting(person(u"Olga", u"olga@acme.test", 0), {person(u"Ann", u"ann@acme.test"), person(u"Me", kOwnAddress)});
    const struct {
        const char* why;
        YxAppointment stored;
        YxMeetingNoticeRecipientType recipients;
        std::vector<Sent> mails;
    } rows[] = {
        {"organizer, all attendees",
         own,
         Yx_MEETING_NOTICE_ALL_ATTENDEES,
         {{"Cancelled: Review", {"ann@acme.test", "USER@acme.test", "bob@acme.test"}, 6}}},
        {"organizer, added and removed",
         own,
         Yx_MEETING_NOTICE_ADDED_AND_REMOVED,
         {{"Cancelled: Review", {"ann@acme.test", "USER@acme.test", "bob@acme.test"}, 6}}},
        {"attendee, to the organizer",
         theirs,
         Yx_MEETING_NOTICE_ORGANIZER,
         {{"Declined: Review", {"olga@acme.test"}, 4}}},
        {"no notice", own, Yx_MEETING_NOTICE_NONE, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        storeOnly(row.stored);
        ui([&] {
            const Held one(1);
            EXPECT_EQ(YxCalendarDeleteAppointment(calendar, one, row.recipients, nullptr), yx::kOk);
            EXPECT_TRUE(appointments->items.empty());
        });
        EXPECT_EQ(sent(), row.mails);
    }
    storeOnly(own);
    ui([&] {
        const Held missing(5);
        EXPECT_EQ(YxCalendarDeleteAppointment(calendar, missing, Yx_MEETING_NOTICE_ALL_ATTENDEES, nullptr),
                  yx::kNotFound);
        EXPECT_EQ(YxCalendarDeleteAppointment(nullptr, missing, Yx_MEETING_NOTICE_NONE, nullptr), yx::kNotFound);
    });
    EXPECT_TRUE(sent().empty());
}

// A change of the attendees: one added and one removed gives one invitation and one
// cancellation; for all attendees the one left unchanged hears of the update; an answer goes
// to the organizer alone; an unchanged list with added and removed asked for sends nothing.
TEST_F(MeetingMails, ChangingTheAttendeesInvitesTheNewAndCancelsTheGone)
{
    const YxMeetingParticipant organizer = person(u"User", kOwnAddress, 0);
    const YxAppointment before =
        meeting(organizer, {person(u"Ann", u"ann@acme.test"), person(u"Bob", u"bob@acme.test")});
    const YxAppointment after =
        meeting(organizer, {person(u"Ann", u"ANN@acme.test"), person(u"Carl", u"carl@acme.test")});
    const struct {
        const char* why;
        YxAppointment change;
        YxMeetingNoticeRecipientType recipients;
        std::vector<Sent> mails;
    } rows[] = {
        {"added and removed",
         after,
         Yx_MEETING_NOTICE_ADDED_AND_REMOVED,
         {{"Review", {"carl@acme.test"}, 2}, {"Cancelled: Review", {"bob@acme.test"}, 6}}},
        {"all attendees",
         after,
         Yx_MEETING_NOTICE_ALL_ATTENDEES,
         {{"Review", {"carl@acme.test"}, 2},
          {"Cancelled: Review", {"bob@acme.test"}, 6},
          {"Updated: Review", {"ANN@acme.test"}, 2}}},
        {"the same attendees, added and removed only", before, Yx_MEETING_NOTICE_ADDED_AND_REMOVED, {}},
        {"none asked for", after, Yx_MEETING_NOTICE_NONE, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        storeOnly(before);
        ui([&] {
            const Held one(1);
            EXPECT_EQ(YxCalendarUpdateAppointment(calendar, one, row.change, nullptr, row.recipients, nullptr),
                      yx::kOk);
            EXPECT_EQ(YxAppointment(appointments->items[1]).getNumberOfAttendees(), row.change.getNumberOfAttendees())
                << "the change is stored";
        });
        EXPECT_EQ(sent(), row.mails);
    }

    YxAppointment answered = meeting(person(u"Olga", u"olga@acme.test", 0), {person(u"Me", kOwnAddress)});
    storeOnly(answered);
    answered.setMeetingStatus(3);
    ui([&] {
        const Held one(1);
        EXPECT_EQ(YxCalendarUpdateAppointment(calendar, one, answered, nullptr, Yx_MEETING_NOTICE_ORGANIZER, nullptr),
                  yx::kOk);
    });
    EXPECT_EQ(sent(), (std::vector<Sent>{{"Accepted: Review", {"olga@acme.test"}, 3}}));
}

// A new meeting that names no organizer makes the account its organizer (and an attendee),
// with meeting status 2 and a new global id; its invitation goes to the others when asked for.
TEST_F(MeetingMails, ANewMeetingWithoutOrganizerMakesTheAccountItsOrganizer)
{
    for (const bool invite : {true, false}) {
        SCOPED_TRACE(invite);
        storeOnly(YxAppointment());
        ui([&] { appointments->items.clear(); });
        YxAppointment a = meeting(YxMeetingParticipant(YxObject()),
                                  {person(u"Ann", u"ann@acme.test"), person(u"Bob", u"bob@acme.test")});
        ui([&] {
            YxSyncItemIdentifier* made = nullptr;
            ASSERT_EQ(YxCalendarCreateAppointment(calendar, a, &made, invite, nullptr), yx::kOk);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(MemoryDatabase::idOf(made), 1u);
            made->release();
        });
        EXPECT_EQ(utf8(a.getOrganizer().getEmailAddress()), "user@acme.test");
        EXPECT_EQ(a.getOrganizer().getRole(), 0);
        ASSERT_EQ(a.getNumberOfAttendees(), 3u) << "the organizer is an attendee too";
        EXPECT_EQ(utf8(a.getAttendee(2).getEmailAddress()), "user@acme.test");
        EXPECT_EQ(a.getMeetingStatus(), 2);
        EXPECT_TRUE(a.hasCriticalTime());
        EXPECT_TRUE(a.hasDateTimeStamp());
        const YxBlob id = a.getGlobalMeetingId();
        ASSERT_EQ(id.getSize(), 90u);
        const unsigned char head[] = {0x04, 0x00, 0x00, 0x00, 0x82, 0x00, 0xE0, 0x00, 0x74, 0xC5, 0xB7, 0x10, 0x1A,
                                      0x82, 0xE0, 0x08, 0,    0,    0,    0,    'y',  'x',  ':',  'p',  'a',  'm'};
        EXPECT_EQ(std::vector<unsigned char>(id.getData(), id.getData() + sizeof head),
                  std::vector<unsigned char>(head, head + sizeof head));
        const std::vector<Sent> invitation{{"Review", {"ann@acme.test", "bob@acme.test"}, 2}};
        EXPECT_EQ(sent(), invite ? invitation : std::vector<Sent>{});
    }
    const YxBlob one = YxCalendarGenerateMAPIGlobalId(), two = YxCalendarGenerateMAPIGlobalId();
    EXPECT_FALSE(std::equal(one.getData() + 26, one.getData() + 90, two.getData() + 26)) << "random tails";

    YxAppointment plain;
    plain.setSummary(YxString(u"Alone"));
    ui([&] { EXPECT_EQ(YxCalendarCreateAppointment(calendar, plain, nullptr, true, nullptr), yx::kOk); });
    EXPECT_FALSE(plain.hasOrganizer()) << "no attendees, no meeting";
    EXPECT_FALSE(plain.hasGlobalMeetingId());
}

// The notices' subjects and bodies: a given subject is kept, a meeting without summary gets
// the bare prefix, the description follows the given body; without a mail service nothing goes
// (0xC0010003), without recipients nothing goes and that is success.
TEST_F(MeetingMails, TheNoticesSubjectAndBody)
{
    YxAppointment a = meeting(person(u"User", kOwnAddress, 0), {person(u"Ann", u"ann@acme.test")}, nullptr);
    a.setDescription(YxString(u" Room 4"));
    a.setMeetingStatus(6);
    storeOnly(YxAppointment());
    ui([&] {
        mails->items.clear();
        EXPECT_EQ(YxCalendarSendMeetingUpdateNotice(calendar, a, nullptr), yx::kOk);
        YxMail given;
        given.setSubject(YxString(u"Off"));
        given.setBody(YxString(u"Sorry."));
        EXPECT_EQ(YxCalendarSendMeetingUpdateNotice(calendar, a, &given), yx::kOk);
        EXPECT_EQ(utf8(YxMail(mails->items.rbegin()->second).getBody()), "Sorry. Room 4");
        EXPECT_EQ(YxCalendarSendMeetingInvitation(nullptr, a, nullptr), yx::kUnsupported);
        const YxAppointment alone = meeting(person(u"User", kOwnAddress, 0), {person(u"User", kOwnAddress, 0)});
        EXPECT_EQ(YxCalendarSendMeetingInvitation(calendar, alone, nullptr), yx::kOk);
    });
    EXPECT_EQ(sent(), (std::vector<Sent>{{"Cancelled: ", {"ann@acme.test"}, 6}, {"Off", {"ann@acme.test"}, 6}}));
    ui([&] {
        EXPECT_EQ(utf8(YxCalendarGetMeetingOrganizer(
                           calendar, meeting(YxMeetingParticipant(YxObject()),
                                             {person(u"Ann", u"ann@acme.test"), person(u"Olga", u"olga@acme.test", 0)}))
                           .getEmailAddress()),
                  "olga@acme.test")
            << "the first attendee of role 0";
        EXPECT_TRUE(YxCalendarIsMeetingOrganizer(
            calendar, meeting(YxMeetingParticipant(YxObject()), {person(u"Ann", u"ann@acme.test")})))
            << "none named: the account";
        EXPECT_FALSE(YxCalendarIsMeetingOrganizer(
            calendar, meeting(person(u"Me", u"USER@acme.test", 0), {person(u"Ann", u"ann@acme.test")})))
            << "exact comparison";
    });
}

std::vector<std::string> addressesOf(const YxObjectList& list)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
        const YxString a = YxMeetingParticipant(list.getAt(i)).getEmailAddress();
        out.push_back(a.isNull() ? "(none)" : utf8(a));
    }
    return out;
}

YxObjectList listOf(std::vector<const char16_t*> addresses)
{
    YxObjectList list;
    for (const char16_t* a : addresses)
        list.add(person(u"P", a));
    return list;
}

TEST(CalendarAttendeeDiff, AddedRemovedAndUnchangedIgnoringCase)
{
    const struct {
        const char* why;
        YxObjectList before, after;
        std::vector<std::string> added, removed, unchanged;
    } rows[] = {
        {"no list before", YxObjectList(YxObject()), listOf({u"a@x", nullptr}), {"a@x", "(none)"}, {}, {}},
        {"empty after", listOf({u"a@x"}), YxObjectList(), {}, {"a@x"}, {}},
        {"both null", YxObjectList(YxObject()), YxObjectList(YxObject()), {}, {}, {}},
        {"one kept ignoring case, one each way",
         listOf({u"a@x", u"b@x"}),
         listOf({u"A@X", u"c@x"}),
         {"c@x"},
         {"b@x"},
         {"A@X"}},
        {"entries without an address are dropped as the walk meets them",
         listOf({nullptr, u"a@x"}),
         listOf({u"a@x", nullptr}),
         {},
         {"(none)"},
         {"a@x"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        YxObjectList added, removed, unchanged;
        YxCalendarDiffAttendees(row.before, row.after, added, removed, unchanged);
        EXPECT_EQ(addressesOf(added), row.added);
        EXPECT_EQ(addressesOf(removed), row.removed);
        EXPECT_EQ(addressesOf(unchanged), row.unchanged);
    }
}

// A series' occurrences: an exception added moves one, changed again it moves on, deleted it is
// gone; a left-out occurrence is kept in the series and its notice goes to the attendees.
TEST_F(MeetingMails, ASeriesExceptionsAndLeftOutOccurrences)
{
    constexpr int64_t kDay = 86400000, kStart = 1767261600000;
    YxAppointment series = meeting(person(u"User", kOwnAddress, 0), {person(u"Ann", u"ann@acme.test")});
    YxRecurrenceRule daily;
    daily.setFrequency(Yx_RRULE_DAILY);
    series.setRecurring(true);
    series.setRecurrenceRule(daily);
    series.setMeetingStatus(6);
    storeOnly(series);
    const YxDateTime second(kStart + kDay);
    ui([&] {
        const Held one(1), missing(9);
        YxAppointment moved;
        moved.setSummary(YxString(u"Moved"));
        EXPECT_EQ(YxCalendarAddException(calendar, one, nullptr, second, moved, Yx_MEETING_NOTICE_NONE, nullptr),
                  yx::kOk);
        EXPECT_EQ(utf8(YxAppointment(appointments->items[1]).getException(second).getSummary()), "Moved");
        YxAppointment again = YxAppointment(appointments->items[1]).getException(second).clone();
        again.setSummary(YxString(u"Moved again"));
        EXPECT_EQ(YxCalendarUpdateException(calendar, one, nullptr, second, again, Yx_MEETING_NOTICE_NONE, nullptr),
                  yx::kOk);
        EXPECT_EQ(utf8(YxAppointment(appointments->items[1]).getException(second).getSummary()), "Moved again");
        EXPECT_EQ(YxCalendarDeleteException(calendar, one, nullptr, second), yx::kOk);
        EXPECT_TRUE(YxAppointment(appointments->items[1]).getException(second).isNull());
        EXPECT_EQ(YxCalendarDeleteOccurrence(calendar, one, nullptr, second, Yx_MEETING_NOTICE_ALL_ATTENDEES, nullptr),
                  yx::kOk);
        EXPECT_TRUE(YxAppointment(appointments->items[1]).isOccurrenceDeleted(second));
        EXPECT_EQ(YxCalendarDeleteOccurrence(calendar, missing, nullptr, second, Yx_MEETING_NOTICE_NONE, nullptr),
                  yx::kNotFound);
        EXPECT_EQ(YxCalendarDeleteOccurrence(nullptr, one, nullptr, second, Yx_MEETING_NOTICE_NONE, nullptr),
                  yx::kFailed);
        EXPECT_EQ(YxCalendarDeleteException(nullptr, one, nullptr, second), yx::kFailed);
        EXPECT_EQ(YxCalendarAddException(nullptr, one, nullptr, second, moved, Yx_MEETING_NOTICE_NONE, nullptr),
                  yx::kNotFound);
    });
    EXPECT_EQ(sent(), (std::vector<Sent>{{"Cancelled: Review", {"ann@acme.test"}, 6}}));
}

}  // namespace
}  // namespace yx::test
