// Meetings told by mail: invitations, update and cancellation notices and answers, each made in
// the account's Outbox through its mail service, the meeting as the mail's meeting data.
#include <array>
#include <cstring>
#include <memory>

#include "yx/api/account_api.h"
#include "yx/api/calendar_api.h"
#include "yx/api/mail_api.h"
#include "yx/base/security_utils.h"
#include "yx/client_accounts/client_account.h"
#include "yx/records/calendar_keys.h"

#include "calendar_api_access.h"

using namespace yx::calendar_api;

namespace {

constexpr uint16_t kMeetingMailService = 256;
constexpr int32_t kMeetingOutbox = 2;
constexpr YxAppointmentMeetingStatus kStatusInvited = 2, kStatusAccepted = 3, kStatusDeclined = 4, kStatusTentative = 5,
                                     kStatusCancelled = 6;
constexpr YxMeetingParticipantRole kOrganizerRole = 0;

bool isEmptyText(const YxString& s) { return s.isNull() || s.length() == 0; }

// Exact comparison; two missing addresses are the same.
bool sameAddress(const YxString& a, const YxString& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.length() == b.length() && std::memcmp(a.c_str(), b.c_str(), sizeof(char16_t) * a.length()) == 0;
}

bool sameAddressIgnoringCase(const YxString& a, const YxString& b)
{
    return !a.isNull() && !b.isNull() && a.text().equalsIgnoreCase(b.text());
}

YxString accountAddress(YxClientService* service)
{
    YxClientAccountImpl* account = service ? service->getAccount() : nullptr;
    return account ? account->getEmail() : YxString(YxObject());
}

YxString accountUserName(YxClientService* service)
{
    YxClientAccountImpl* account = service ? service->getAccount() : nullptr;
    return account ? account->record().getUsername() : YxString(YxObject());
}

const char16_t* noticePrefixOf(YxAppointmentMeetingStatus status)
{
    switch (status) {
        case 1:
        case kStatusInvited: return u"Updated: ";
        case kStatusAccepted: return u"Accepted: ";
        case kStatusDeclined: return u"Declined: ";
        case kStatusTentative: return u"Tentative: ";
        case kStatusCancelled: return u"Cancelled: ";
        default: return u"";
    }
}

bool isResponse(YxAppointmentMeetingStatus status)
{
    return status == kStatusAccepted || status == kStatusDeclined || status == kStatusTentative;
}

YxObjectList attendeesOf(const YxAppointment& a)
{
    if (a.isNull() || !a.hasAttendees())
        return YxObjectList();
    const YxObjectList list = a.getAttendees();
    return list.isNull() ? YxObjectList() : YxObjectList(list.deepClone());
}

bool isEmptyList(const YxObjectList& list) { return list.isNull() || list.getSize() == 0; }

YxString addressOf(const YxObject& entry)
{
    return entry.isNull() ? YxString(YxObject()) : YxMeetingParticipant(entry).getEmailAddress();
}

// Entries without an address or with the account's own (exact comparison) taken out: all of
// them, or only the last one.
void removeOwnEntries(YxObjectList& list, const YxString& own, bool lastOnly)
{
    for (uint32_t i = list.getSize(); i-- > 0;) {
        const YxString address = addressOf(list.getAt(i));
        if (isEmptyText(address) || sameAddress(address, own)) {
            list.removeAt(i);
            if (lastOnly)
                return;
        }
    }
}

enum class Mail { Invitation, UpdateNotice };

YxResult sendMeetingMail(YxClientService* service, const YxAppointment& appointment, YxMail* given, Mail kind)
{
    YxClientAccountImpl* account = service ? service->getAccount() : nullptr;
    YxClientService* mailService = account ? YxServiceGetActiveById(account, kMeetingMailService) : nullptr;
    if (!mailService)
        return yx::kUnsupported;
    YxMail made;
    YxMail& mail = given && !given->isNull() ? *given : made;
    const YxAppointmentMeetingStatus status = appointment.getMeetingStatus();
    if (!mail.hasSubject()) {
        YxWideString subject(kind == Mail::Invitation ? u"" : noticePrefixOf(status));
        if (appointment.hasSummary() && !appointment.getSummary().isNull())
            subject += appointment.getSummary().text();
        mail.setSubject(YxString(subject));
    }
    YxWideString body(mail.hasBody() && !mail.getBody().isNull() ? mail.getBody().text() : u"");
    if (appointment.hasDescription() && !appointment.getDescription().isNull())
        body += appointment.getDescription().text();
    mail.setBody(YxString(body));
    mail.setMeetingData(appointment);
    mail.setMessageType(YX_MAIL_MESSAGE_MEETING_REQUEST);
    YxLogger* log = calendarApiLog();
    if (kind == Mail::Invitation || !isResponse(status)) {
        YxCalendarAddRecipientsFromAppointment(appointment, mail, false);
    } else {
        const YxMeetingParticipant organizer = YxCalendarGetMeetingOrganizer(service, appointment);
        if (yx::failed(mail.addRecipient(YX_MAIL_RECIPIENT_TO, organizer.getMailAddress(), -1)) && log)
            log->warning("YxCalendarSendMeetingUpdateNotice: failed to add organizer as a recipient to the response.");
    }
    if (mail.getRecipientCount(YX_MAIL_RECIPIENT_TO) == 0)
        return yx::kOk;
    const YxString sender = accountAddress(service);
    if (kind == Mail::UpdateNotice && log)
        log->fineTrace("The sender %ws", sender.isNull() ? u"" : sender.c_str());
    mail.setSender(YxMailAddress(0, sender, accountUserName(service), 0));
    mail.setDeliveryTime(YxDateTime::now(false));
    mail.setCompleteObject();
    YxSyncFolderIdentifier* outbox = YxMailGetSpecialFolderIdentifier(mailService, kMeetingOutbox);
    const YxResult created = YxMailCreateMessage(mailService, outbox, mail, nullptr);
    if (outbox)
        outbox->release();
    return created;
}

// Sends `kind` to the attendees given, with the meeting status given; a failure logged.
void noticeTo(YxClientService* service, YxAppointment& after, const YxObjectList& attendees,
              YxAppointmentMeetingStatus status, Mail kind, YxMail* mail, const char* failure)
{
    after.setAttendees(attendees);
    after.setMeetingStatus(status);
    warnedCalendarFailure(kind == Mail::Invitation ? YxCalendarSendMeetingInvitation(service, after, mail)
                                                   : YxCalendarSendMeetingUpdateNotice(service, after, mail),
                          failure);
}

}  // namespace

YxMeetingParticipant YxCalendarGetMeetingOrganizer(YxClientService* service, const YxAppointment& appointment)
{
    if (appointment.hasOrganizer()) {
        const YxMeetingParticipant organizer = appointment.getOrganizer();
        if (!organizer.isNull() && organizer.getCount() > 0)
            return organizer;
    }
    const YxObjectList attendees = appointment.hasAttendees() ? appointment.getAttendees() : YxObjectList();
    for (uint32_t i = 0; !attendees.isNull() && i < attendees.getSize(); ++i) {
        const YxObject entry = attendees.getAt(i);
        if (!entry.isNull() && YxMeetingParticipant(entry).getRole() == kOrganizerRole)
            return YxMeetingParticipant(entry);
    }
    return YxMeetingParticipant(accountUserName(service), accountAddress(service), 0, kOrganizerRole, 0, 0);
}

bool YxCalendarIsMeetingOrganizer(YxClientService* service, const YxAppointment& appointment)
{
    return sameAddress(YxCalendarGetMeetingOrganizer(service, appointment).getEmailAddress(), accountAddress(service));
}

void YxCalendarDiffAttendees(const YxObjectList& before, const YxObjectList& after, YxObjectList& added,
                             YxObjectList& removed, YxObjectList& unchanged)
{
    added = YxObjectList();
    removed = YxObjectList();
    unchanged = YxObjectList();
    if (isEmptyList(before)) {
        if (!after.isNull())
            added = YxObjectList(after.deepClone());
        return;
    }
    if (isEmptyList(after)) {
        removed = YxObjectList(before.deepClone());
        return;
    }
    added = YxObjectList(after.deepClone());
    removed = YxObjectList(before.deepClone());
    for (uint32_t i = added.getSize(); i-- > 0;) {
        const YxString address = addressOf(added.getAt(i));
        if (isEmptyText(address)) {
            added.removeAt(i);
            continue;
        }
        for (uint32_t j = removed.getSize(); j-- > 0;) {
            const YxString other = addressOf(removed.getAt(j));
            if (isEmptyText(other)) {
                removed.removeAt(j);
                continue;
            }
            if (sameAddressIgnoringCase(address, other)) {
                unchanged.add(added.getAt(i));
                added.removeAt(i);
                removed.removeAt(j);
                break;
            }
        }
    }
}

void YxCalendarAddRecipientsFromAppointment(const YxAppointment& appointment, YxMail& mail, bool includeOrganizer)
{
    const YxObjectList attendees = appointment.hasAttendees() ? appointment.getAttendees() : YxObjectList();
    for (uint32_t i = 0; !attendees.isNull() && i < attendees.getSize(); ++i) {
        const YxObject entry = attendees.getAt(i);
        if (entry.isNull())
            continue;
        const YxMeetingParticipant attendee(entry);
        if (attendee.getRole() == kOrganizerRole && !includeOrganizer)
            continue;
        const YxString address = attendee.getEmailAddress();
        if (!address.isNull() && mail.hasRecipient(address))
            continue;
        if (yx::failed(mail.addRecipient(YX_MAIL_RECIPIENT_TO, attendee.getMailAddress(), -1)))
            if (YxLogger* log = calendarApiLog())
                log->warning(
                    "YxCalendarAddRecipientsFromAppointment: failed to add attendee #%d as a recipient to the "
                    "response.",
                    static_cast<int>(i));
    }
}

YxResult YxCalendarSendMeetingInvitation(YxClientService* service, const YxAppointment& appointment, YxMail* mail)
{
    return sendMeetingMail(service, appointment, mail, Mail::Invitation);
}

YxResult YxCalendarSendMeetingUpdateNotice(YxClientService* service, const YxAppointment& appointment, YxMail* mail)
{
    return sendMeetingMail(service, appointment, mail, Mail::UpdateNotice);
}

YxResult YxGenerateCalendarMeetingResponse(YxClientService* service, const YxAppointment& before, YxAppointment after,
                                           YxMeetingNoticeRecipientType recipients, YxMail* mail)
{
    // The notices change their own copy: never the caller's record nor the store's.
    after = after.isNull() ? after : after.clone();
    YxObjectList beforeAttendees, afterAttendees;
    if (recipients != Yx_MEETING_NOTICE_NONE) {
        beforeAttendees = attendeesOf(before);
        afterAttendees = attendeesOf(after);
    }
    if (!after.isNull() && (!isEmptyList(beforeAttendees) || !isEmptyList(afterAttendees)) &&
        !after.hasGlobalMeetingId())
        after.setGlobalMeetingId(YxCalendarGenerateMAPIGlobalId());
    if (recipients == Yx_MEETING_NOTICE_NONE || (isEmptyList(beforeAttendees) && isEmptyList(afterAttendees)))
        return yx::kOk;
    YxLogger* log = calendarApiLog();
    if (after.isNull()) {
        if (log)
            log->warning("failed to load appt for YxCalendarSendMeetingResponse");
        return yx::kOutOfMemory;
    }
    if (recipients == Yx_MEETING_NOTICE_ORGANIZER) {
        const YxMeetingParticipant organizer = YxCalendarGetMeetingOrganizer(service, after);
        YxObjectList only;
        only.add(organizer);
        after.setAttendees(only);
        if (log)
            log->fineTrace("The organizer %ws", organizer.toString().c_str());
        warnedCalendarFailure(YxCalendarSendMeetingUpdateNotice(service, after, mail),
                              "failed to send update notice. Err = %s");
        return yx::kOk;
    }
    const YxString own = accountAddress(service);
    removeOwnEntries(afterAttendees, own, true);
    removeOwnEntries(beforeAttendees, own, false);
    YxObjectList added, removed, unchanged;
    YxCalendarDiffAttendees(beforeAttendees, afterAttendees, added, removed, unchanged);
    // Each notice is a mail of its own: the caller's mail, when it gave one, goes with the first.
    if (!isEmptyList(added))
        noticeTo(service, after, added, kStatusInvited, Mail::Invitation, mail,
                 "failed to send invitation to new attendees. Err = %s");
    if (!isEmptyList(removed))
        noticeTo(service, after, removed, kStatusCancelled, Mail::UpdateNotice, isEmptyList(added) ? mail : nullptr,
                 "failed to send cancellation notice to removed attendees. Err = %s");
    if (recipients == Yx_MEETING_NOTICE_ALL_ATTENDEES && !isEmptyList(unchanged))
        noticeTo(service, after, unchanged, kStatusInvited, Mail::UpdateNotice,
                 isEmptyList(added) && isEmptyList(removed) ? mail : nullptr,
                 "failed to send update notice to attendees. Err = %s");
    return yx::kOk;
}

YxBlob YxCalendarGenerateMAPIGlobalId()
{
    static constexpr std::array<unsigned char, 16> kClassId{0x04, 0x00, 0x00, 0x00, 0x82, 0x00, 0xE0, 0x00,
                                                            0x74, 0xC5, 0xB7, 0x10, 0x1A, 0x82, 0xE0, 0x08};
    static constexpr char kTag[] = "yx:pam";
    static YxSecurityUtils* const security = new YxSecurityUtils();
    std::array<unsigned char, 90> id{};
    std::memcpy(id.data(), kClassId.data(), kClassId.size());
    std::memcpy(id.data() + 20, kTag, sizeof kTag - 1);
    const YxBlob random = security->getRandomData(64);
    if (random.isNull() || random.getSize() != 64)
        return YxBlob();
    std::memcpy(id.data() + 26, random.getData(), 64);
    return YxBlob(id.data(), static_cast<uint32_t>(id.size()));
}
