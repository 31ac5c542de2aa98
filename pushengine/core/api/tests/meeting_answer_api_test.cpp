// Answering a meeting request: the answer kept in the message, the account's calendar copy of
// the meeting updated, deleted or made, and the calendar calls it goes through, over the
// recording stores of a real account's mail and calendar services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api_fixture.h"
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

class MeetingAnswers : public ApiTest {
protected:
    void SetUp() override
    {
        YxClientAccountImpl* owner = account();
        mail = activate(owner, kMail);
        calendar = activate(owner, kCalendar);
        ASSERT_NE(mail, nullptr);
        ASSERT_NE(calendar, nullptr);
        ui([&] {
            mails = dynamic_cast<MemoryDatabase*>(mail->getSyncDatabase());
            appointments = dynamic_cast<MemoryDatabase*>(calendar->getSyncDatabase());
        });
        ASSERT_NE(mails, nullptr);
        ASSERT_NE(appointments, nullptr);
    }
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

    YxClientSyncService* mail = nullptr;
    YxClientSyncService* calendar = nullptr;
    MemoryDatabase* mails = nullptr;
    MemoryDatabase* appointments = nullptr;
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

// The calendar calls on their own: without a database, for a missing appointment, and a change
// that asks for a meeting notice this engine does not send (refused, nothing changed).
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
        for (const YxMeetingNoticeRecipientType type :
             {Yx_MEETING_NOTICE_ORGANIZER, Yx_MEETING_NOTICE_ADDED_AND_REMOVED, Yx_MEETING_NOTICE_ALL_ATTENDEES}) {
            SCOPED_TRACE(int{type});
            EXPECT_EQ(YxCalendarUpdateAppointment(calendar, one, meeting("G2"), nullptr, type, nullptr),
                      yx::kUnsupported);
            EXPECT_EQ(YxCalendarDeleteAppointment(calendar, one, type, nullptr), yx::kUnsupported);
        }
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
