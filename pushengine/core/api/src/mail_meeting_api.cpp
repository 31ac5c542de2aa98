#include <optional>

#include "yx/api/account_api.h"
#include "yx/api/calendar_api.h"
#include "yx/api/mail_api.h"
#include "yx/records/calendar_keys.h"

#include "mail_api_access.h"

using namespace yx::mail_api;

namespace {

constexpr uint16_t kCalendarServiceId = 257;
constexpr int32_t kAnswerFolder = 2;  // the Outbox
constexpr YxAppointmentMeetingStatus kAccepted = 3, kDeclined = 4, kTentative = 5;

// The appointment and busy statuses an answer gives the meeting; none for other statuses.
struct AnswerStatuses {
    YxAppointmentStatus status;
    YxAppointmentBusyType busy;
};
std::optional<AnswerStatuses> statusesOf(YxAppointmentMeetingStatus status)
{
    switch (status) {
        case kAccepted: return AnswerStatuses{0, 0};
        case kDeclined: return AnswerStatuses{0, 2};
        case kTentative: return AnswerStatuses{1, 3};
        default: return std::nullopt;
    }
}

const char16_t* answerWordOf(YxAppointmentMeetingStatus status)
{
    switch (status) {
        case kAccepted: return u"Accepted";
        case kDeclined: return u"Declined";
        case kTentative: return u"Tentative";
        default: return u"";
    }
}

void logError(const char* format, int value = 0)
{
    if (YxLogger* log = mailApiLog())
        log->error(format, value);
}

// The meeting as the answer leaves it.
YxAppointment answeredMeeting(const YxMail& mail, YxAppointmentMeetingStatus status, const YxDateTime& now)
{
    YxAppointment meeting = YxAppointment(mail.getMeetingData()).clone();
    meeting.setCriticalTime(now);
    if (!meeting.hasDateTimeStamp())
        meeting.setDateTimeStamp(now);
    meeting.setMeetingStatus(status);
    if (const std::optional<AnswerStatuses> statuses = statusesOf(status)) {
        meeting.setStatus(statuses->status);
        meeting.setBusyType(statuses->busy);
    }
    return meeting;
}

// What the calendar made of the answer; a failure to change a stored appointment ends the
// answer there, a failure to make one does not keep the answer mail back.
struct CalendarAnswer {
    YxResult result;
    bool stored;  // an appointment of the meeting was there
};

// The calendar's copy of the meeting follows the answer: updated, deleted when declined, or
// made when there is none. A meeting without a global id names no stored appointment (a
// lookup for a missing id would match appointments that have none).
CalendarAnswer answerInCalendar(YxClientService* calendar, const YxAppointment& meeting,
                                YxAppointmentMeetingStatus status)
{
    YxSyncItemIdentifierList found;
    if (meeting.hasGlobalMeetingId()) {
        const YxCondition sameMeeting[] = {{YxKeyPath(static_cast<uint32_t>(Yx_KEY_CALENDAR_GLOBAL_MEETING_ID)),
                                            YxComparisonOperator(Yx_COMPARE_EQUAL), meeting.getGlobalMeetingId(),
                                            Yx_LOGICAL_NONE}};
        found = YxCalendarGetAppointmentList(calendar, static_cast<uint32_t>(Yx_KEY_CALENDAR_START_TIME), false,
                                             sameMeeting);
    }
    if (found.size() > 0) {
        YxResult changed = yx::kOk;
        if (status == kDeclined)
            changed = YxCalendarDeleteAppointment(calendar, found.get(0), Yx_MEETING_NOTICE_NONE, nullptr);
        else if (status == kAccepted || status == kTentative)
            changed =
                YxCalendarUpdateAppointment(calendar, found.get(0), meeting, nullptr, Yx_MEETING_NOTICE_NONE, nullptr);
        if (yx::failed(changed))
            logError("YxMailRespondToMeetingNotice: failed to update calendar. Err=%d", static_cast<int>(changed));
        return {changed, true};
    }
    if (status == kDeclined)
        return {yx::kOk, false};
    if (YxLogger* log = mailApiLog())
        log->info("YxMailRespondToMeetingNotice: creating new appointment");
    return {YxCalendarCreateAppointmentFromMeetingNotice(calendar, meeting), false};
}

// The answer mail to the organizer and, when asked, every attendee, created in the Outbox.
YxResult sendAnswer(YxClientService* service, const YxAppointment& meeting, YxAppointmentMeetingStatus status,
                    YxAppointmentMeetingResponseRecipient recipients, const YxString& subject, const YxString& body,
                    const YxDateTime& now)
{
    YxMail answer;
    answer.setBody(body.isNull() || body.length() == 0 ? YxString(u"\n\n") : body);
    if (!subject.isNull() && subject.length() > 0) {
        answer.setSubject(subject);
    } else {
        YxWideString made(answerWordOf(status));
        const YxString summary = meeting.getSummary();
        if (!summary.isNull() && summary.length() > 0) {
            made += u": ";
            made += summary.text();
        }
        answer.setSubject(YxString(made));
    }
    answer.setMeetingData(meeting);
    // An organizer without an address is as good as none: the answer would go to nobody.
    const YxMeetingParticipant organizer = meeting.hasOrganizer() ? meeting.getOrganizer() : YxMeetingParticipant();
    const YxString organizerAddress = organizer.isNull() ? YxString() : organizer.getEmailAddress();
    if (organizerAddress.isNull() || organizerAddress.length() == 0) {
        logError("YxMailRespondToMeetingNotice: failed to get meeting organizer");
        return yx::kInvalidParameter;
    }
    const YxResult added = answer.addRecipient(YX_MAIL_RECIPIENT_TO,
                                               YxMailAddress(0, organizerAddress, organizer.getDisplayName(), 0), -1);
    if (yx::failed(added)) {
        logError("YxMailRespondToMeetingNotice: failed to add organizer as a recipient to the response. Err=%d",
                 static_cast<int>(added));
        return added;
    }
    if (recipients == Yx_MEETING_RESPONSE_ORGANIZER_AND_ATTENDEES)
        for (uint32_t i = 0; i < meeting.getNumberOfAttendees(); ++i) {
            const YxMeetingParticipant attendee = meeting.getAttendee(i);
            const YxResult r = answer.addRecipient(
                YX_MAIL_RECIPIENT_TO, YxMailAddress(0, attendee.getEmailAddress(), attendee.getDisplayName(), 0), -1);
            if (yx::failed(r))
                if (YxLogger* log = mailApiLog())
                    log->error(
                        "YxMailRespondToMeetingNotice: failed to add attendee #%d as a recipient to the "
                        "response. Err=%d",
                        static_cast<int>(i), static_cast<int>(r));
        }
    answer.setDeliveryTime(now);
    answer.setCompleteObject();
    YxSyncFolderIdentifier* outbox = YxMailGetSpecialFolderIdentifier(service, kAnswerFolder);
    const YxResult created = YxMailCreateMessage(service, outbox, answer, nullptr);
    if (outbox)
        outbox->release();
    if (yx::failed(created))
        logError("YxMailRespondToMeetingNotice: failed to create response message. Err=%d", static_cast<int>(created));
    return created;
}

}  // namespace

YxResult YxMailRespondToMeetingNotice(YxClientService* service, YxSyncItemIdentifier* item,
                                      YxSyncFolderIdentifier* folder, YxAppointmentMeetingStatus status,
                                      YxAppointmentMeetingResponseRecipient recipients, const YxString& subject,
                                      const YxString& body)
{
    const YxMail mail = YxMailGetMessage(service, item, folder, YxObject());
    if (mail.isNull())
        return yx::kNotFound;
    if (mail.getMessageType() != YX_MAIL_MESSAGE_MEETING_REQUEST)
        return yx::kInvalidParameter;
    if (!mail.hasMeetingData() || mail.getMeetingData().isNull()) {
        logError("YxMailRespondToMeetingNotice: There is no data for this meeting");
        return yx::kInvalidParameter;
    }
    const YxDateTime now = YxDateTime::now(false);
    const YxAppointment meeting = answeredMeeting(mail, status, now);
    YxMail change;
    change.setMeetingData(meeting);
    const YxResult saved = YxMailUpdateMessage(service, item, folder, change);
    if (yx::failed(saved)) {
        logError("YxMailRespondToMeetingNotice: Failed to save changes to the mail message. Err=%d",
                 static_cast<int>(saved));
        return saved;
    }
    YxResult result = yx::kOk;
    if (YxClientService* calendar =
            service->getAccount() ? YxServiceGetActiveById(service->getAccount(), kCalendarServiceId) : nullptr) {
        const CalendarAnswer calendarAnswer = answerInCalendar(calendar, meeting, status);
        if (calendarAnswer.stored && yx::failed(calendarAnswer.result))
            return calendarAnswer.result;
        result = calendarAnswer.result;
    }
    if (recipients != Yx_MEETING_RESPONSE_ORGANIZER && recipients != Yx_MEETING_RESPONSE_ORGANIZER_AND_ATTENDEES)
        return result;
    const YxResult sent = sendAnswer(service, meeting, status, recipients, subject, body, now);
    // A calendar copy that could not be made is still reported once the mail went.
    return yx::failed(result) ? result : sent;
}
