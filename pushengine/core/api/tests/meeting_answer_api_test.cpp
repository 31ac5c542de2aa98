// Answering a meeting request: the answer kept in the message, the account's calendar copy of
// the meeting updated, deleted or made, and the calendar calls it goes through, over the
// recording stores of a real account's mail and calendar services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail_and_calendar_fixture.h"
#include "yx/api/calendar_api.h"
#include "yx/api/mail_api.h"
#include "yx/records/calendar_keys.h"

namespace yx::test {
namespace {

constexpr YxAppointmentMeetingStatus kAccepted = 3, kDeclined = 4, kTentative = 5;

YxBlob meetingId(const char* text)
{
    return YxBlob(reinterpret_cast<const unsigned char*>(text),
                  static_cast<uint32_t>(std::char_traits<char>::length(text)));
}

// A meeting as a request brings it: an organizer, two attendees, a summary and its id.
YxAppointment meeting(const char* id)
{
    YxAppointment a;
    a.setSummary(YxString(u"Review"));
    a.setStartTime(YxDateTime(int64_t{1767261600000}));
    a.setEndTime(YxDateTime(int64_t{1767265200000}));
    a.setOrganizer(YxMeetingParticipant(YxString(u"Olga"), YxString(u"olga@acme.test"), 0, 0, 0, 0));
    a.addAttendee(YxMeetingParticipant(YxString(u"Ann"), YxString(u"ann@acme.test"), 0, 1, 0, 0));
    a.addAttendee(YxMeetingParticipant(YxString(u"Bob"), YxString(u"bob@acme.test"), 0, 1, 0, 0));
    if (id)
        a.setGlobalMeetingId(meetingId(id));
    return a;
}

class MeetingAnswers : public MailAndCalendarTest {
protected:
    // A meeting request for the meeting in the mail store; its id.
    uint64_t request(const YxAppointment& data, uint8_t type = YX_MAIL_MESSAGE_MEETING_REQUEST)
    {
        uint64_t id = 0;
        ui([&] {
            YxMail m;
            m.setSubject(YxString(u"Invitation: Review"));
            m.setMessageType(type);
            if (!data.isNull())
                m.setMeetingData(data);
            id = mails->items.empty() ? 1 : mails->items.rbegin()->first + 1;
            mails->items[id] = m;
            mails->calls.clear();
        });
        return id;
    }
    YxAppointment storedMeetingOf(uint64_t id)
    {
        YxAppointment stored;
        ui([&] { stored = YxAppointment(YxMail(mails->items[id]).getMeetingData()).clone(); });
        return stored;
    }
    YxResult respond(uint64_t id, YxAppointmentMeetingStatus status,
                     YxAppointmentMeetingResponseRecipient recipients = Yx_MEETING_RESPONSE_NONE)
    {
        YxResult r = yx::kFailed;
        ui([&] {
            const Held item(id);
            r = YxMailRespondToMeetingNotice(mail, item, nullptr, status, recipients, YxString(), YxString());
        });
        return r;
    }
};

// The message keeps the answer, with the statuses each answer gives the meeting; the calendar's
// copy of the meeting (found by its global id, never by a missing one) follows: updated when
// accepted or tentative, deleted when declined, made when there is none unless declined.
TEST_F(MeetingAnswers, TheCalendarCopyFollowsTheAnswer)
{
    struct Row {
        const char* why;
        YxAppointmentMeetingStatus status;
        const char* requestId;  // the request's meeting id
        const char* storedId;   // the calendar's appointment's, or none stored
        std::vector<std::string> calendarCalls;
        uint8_t appointmentStatus, busy;
    } rows[] = {
        {"accepted, stored", kAccepted, "G1", "G1", {"update 1"}, 0, 0},
        {"tentative, stored", kTentative, "G1", "G1", {"update 1"}, 1, 3},
        {"declined, stored", kDeclined, "G1", "G1", {"delete 1"}, 0, 2},
        {"accepted, none stored", kAccepted, "G1", nullptr, {"add 1"}, 0, 0},
        {"declined, none stored", kDeclined, "G1", nullptr, {}, 0, 2},
        {"accepted, another meeting stored", kAccepted, "G1", "G2", {"add 2"}, 0, 0},
        {"no id: matches no stored appointment", kAccepted, nullptr, "", {"add 2"}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        ui([&] {
            mails->items.clear();
            appointments->items.clear();
            if (row.storedId) {
                YxAppointment stored = meeting(*row.storedId ? row.storedId : nullptr);
                stored.setSummary(YxString(u"stored"));
                appointments->items[1] = stored;
            }
        });
        const uint64_t id = request(meeting(row.requestId));
        ui([&] { appointments->calls.clear(); });
        EXPECT_EQ(respond(id, row.status), yx::kOk);
        EXPECT_EQ(appointments->calls, row.calendarCalls);
        EXPECT_EQ(mails->calls, (std::vector<std::string>{"update " + std::to_string(id)})) << "no answer mail";
        const YxAppointment answered = storedMeetingOf(id);
        EXPECT_EQ(answered.getMeetingStatus(), row.status);
        EXPECT_EQ(answered.getStatus(), row.appointmentStatus);
        EXPECT_EQ(answered.getBusyType(), row.busy);
        EXPECT_TRUE(answered.hasCriticalTime());
        EXPECT_TRUE(answered.hasDateTimeStamp());
        if (row.calendarCalls == std::vector<std::string>{"update 1"})
            EXPECT_EQ(YxAppointment(appointments->items[1]).getMeetingStatus(), row.status) << "the update's data";
        if (!row.calendarCalls.empty() && row.calendarCalls[0].rfind("add", 0) == 0) {
            const YxAppointment made(appointments->items.rbegin()->second);
            EXPECT_EQ(made.getMeetingStatus(), row.status) << "the made copy";
            if (row.storedId)
                EXPECT_EQ(utf8(YxAppointment(appointments->items[1]).getSummary()), "stored") << "left alone";
        }
    }
}

// An organizer missing, null or without an address leaves no one to answer: 0xC0010002 and no
// answer mail (the answer is still kept in the message). A notice of 500 attendees with
// non-ASCII names is answered to each of them in order.
TEST_F(MeetingAnswers, AnAnswerGoesOnlyToAnOrganizerWithAnAddress)
{
    const auto without = [](const YxMeetingParticipant* organizer) {
        YxAppointment a = meeting("G1");
        if (organizer)
            a.setOrganizer(*organizer);
        else
            a.remove(Yx_KEY_CALENDAR_ORGANIZER);
        return a;
    };
    const YxMeetingParticipant null, noAddress(YxString(u"Olga"), YxString(), 0, 0, 0, 0),
        emptyAddress(YxString(u"Olga"), YxString(u""), 0, 0, 0, 0);
    const std::pair<const char*, YxAppointment> rows[] = {{"no organizer", without(nullptr)},
                                                          {"a null organizer", without(&null)},
                                                          {"no address", without(&noAddress)},
                                                          {"an empty address", without(&emptyAddress)}};
    for (const auto& [why, notice] : rows) {
        SCOPED_TRACE(why);
        const uint64_t id = request(notice);
        EXPECT_EQ(respond(id, kAccepted, Yx_MEETING_RESPONSE_ORGANIZER), yx::kInvalidParameter);
        EXPECT_EQ(mails->calls, (std::vector<std::string>{"update " + std::to_string(id)})) << "no answer mail";
    }

    YxAppointment crowded = meeting("G2");
    crowded.setSummary(YxString(u"\uD68C\uC758"));
    std::vector<std::string> expected{"olga@acme.test", "ann@acme.test", "bob@acme.test"};
    for (int i = 0; i < 500; ++i) {
        const std::string number = std::to_string(i);
        const std::u16string address = u"p" + std::u16string(number.begin(), number.end()) + u"@\u00E9.test";
        crowded.addAttendee(YxMeetingParticipant(YxString(u"\uD55C\uAE00"), YxString(address.c_str()), 0, 1, 0, 0));
        expected.push_back("p" + number + "@\xC3\xA9.test");
    }
    const uint64_t id = request(crowded);
    EXPECT_EQ(respond(id, kAccepted, Yx_MEETING_RESPONSE_ORGANIZER_AND_ATTENDEES), yx::kOk);
    ui([&] {
        const YxMail answer(mails->items.rbegin()->second);
        EXPECT_EQ(utf8(answer.getSubject()), "Accepted: \xED\x9A\x8C\xEC\x9D\x98");
        const YxObjectList to = answer.getRecipientList(YX_MAIL_RECIPIENT_TO);
        std::vector<std::string> addresses;
        for (uint32_t i = 0; !to.isNull() && i < to.getSize(); ++i)
            addresses.push_back(utf8(YxMailAddress(to.getAt(i)).getAddress()));
        EXPECT_EQ(addresses, expected);
    });
}

// What is no meeting request to answer is left as it is.
TEST_F(MeetingAnswers, WhatCannotBeAnsweredChangesNothingFurther)
{
    EXPECT_EQ(respond(99, kAccepted, Yx_MEETING_RESPONSE_ORGANIZER), yx::kNotFound) << "no such message";
    const uint64_t ordinary = request(meeting("G1"), YX_MAIL_MESSAGE_ORDINARY);
    const uint64_t empty = request(YxAppointment(YxObject()));
    EXPECT_EQ(respond(ordinary, kAccepted, Yx_MEETING_RESPONSE_ORGANIZER), yx::kInvalidParameter);
    EXPECT_EQ(respond(empty, kAccepted, Yx_MEETING_RESPONSE_ORGANIZER), yx::kInvalidParameter) << "no meeting data";
    EXPECT_TRUE(mails->calls.empty());
}

// The calendar calls on their own: without a database and for a missing appointment.
TEST_F(MeetingAnswers, TheCalendarCallsRefuseWhatTheyCannotDo)
{
    ui([&] {
        const Held one(1), missing(7);
        EXPECT_EQ(YxCalendarGetAppointmentList(nullptr, Yx_KEY_CALENDAR_START_TIME, true, nullptr).size(), 0);
        EXPECT_EQ(YxCalendarCreateAppointmentFromMeetingNotice(nullptr, meeting("G1")), yx::kOk);
        EXPECT_EQ(YxCalendarUpdateAppointment(nullptr, one, meeting("G1"), nullptr, Yx_MEETING_NOTICE_NONE, nullptr),
                  yx::kNotFound);
        EXPECT_EQ(YxCalendarDeleteAppointment(nullptr, one, Yx_MEETING_NOTICE_NONE, nullptr), yx::kNotFound);

        appointments->items[1] = meeting("G1");
        appointments->calls.clear();
        EXPECT_EQ(
            YxCalendarUpdateAppointment(calendar, missing, meeting("G1"), nullptr, Yx_MEETING_NOTICE_NONE, nullptr),
            yx::kNotFound);
        EXPECT_TRUE(appointments->calls.empty());
        EXPECT_EQ(appointments->items.count(1), 1u);

        YxSyncItemIdentifier* made = nullptr;
        EXPECT_EQ(YxCalendarCreateAppointmentFromMeetingNotice(calendar, meeting("G3"), &made), yx::kOk);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(MemoryDatabase::idOf(made), 2u);
        made->release();
        const YxCondition third[] = {{YxKeyPath(static_cast<uint32_t>(Yx_KEY_CALENDAR_GLOBAL_MEETING_ID)),
                                      YxComparisonOperator(Yx_COMPARE_EQUAL), meetingId("G3"), Yx_LOGICAL_NONE}};
        EXPECT_EQ(idsOf(YxCalendarGetAppointmentList(calendar, Yx_KEY_CALENDAR_START_TIME, true, third)),
                  (std::vector<uint64_t>{2}));
        EXPECT_EQ(YxCalendarGetAppointmentList(calendar, Yx_KEY_CALENDAR_START_TIME, true, nullptr).size(), 2);
    });
}

}  // namespace
}  // namespace yx::test
