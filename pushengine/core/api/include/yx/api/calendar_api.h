// The calendar calls of the device API that a meeting request's answer uses: the calendar's
// appointments by condition, and the store changes made when a meeting is answered. Every call
// works on the sync database of the calendar service's data store; a null folder is the
// account's default calendar folder (each call has a twin without the folder).
#pragma once

#include <cstdint>

#include "yx/base/result.h"
#include "yx/records/appointment.h"
#include "yx/records/mail.h"
#include "yx/stores/query_conditions.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_item_identifier.h"

class YxClientService;

// Whom a change of a meeting is told of by mail.
enum YxMeetingNoticeRecipientType : uint8_t {
    Yx_MEETING_NOTICE_NONE = 0,
    Yx_MEETING_NOTICE_ORGANIZER = 1,
    Yx_MEETING_NOTICE_ADDED_AND_REMOVED = 2,
    Yx_MEETING_NOTICE_ALL_ATTENDEES = 3,
};

// The folder's appointments that meet the condition, by the sort key; empty without a database.
YxSyncItemIdentifierList YxCalendarGetAppointmentList(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                      uint32_t sortKey, bool ascending, const YxCondition* condition);
YxSyncItemIdentifierList YxCalendarGetAppointmentList(YxClientService* service, uint32_t sortKey, bool ascending,
                                                      const YxCondition* condition);

// A copy of the meeting's appointment stored as the server sent it: the store does not forward
// the add, the content handler is told of it as a local change. Success without a database.
YxResult YxCalendarCreateAppointmentFromMeetingNotice(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                      const YxAppointment& appointment, YxSyncItemIdentifier** item);
YxResult YxCalendarCreateAppointmentFromMeetingNotice(YxClientService* service, const YxAppointment& appointment,
                                                      YxSyncItemIdentifier** item = nullptr);

// The stored appointment changed; 0xC0010005 without a database or a stored appointment. The
// meeting notices a recipient type other than none asks for are not sent by this engine: such
// a call is refused (0xC0010003) and changes nothing.
YxResult YxCalendarUpdateAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxSyncFolderIdentifier* folder, const YxAppointment& appointment,
                                     YxSyncItemIdentifier** newItem, YxMeetingNoticeRecipientType recipients,
                                     YxMail* mail);
YxResult YxCalendarUpdateAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     const YxAppointment& appointment, YxSyncItemIdentifier** newItem,
                                     YxMeetingNoticeRecipientType recipients, YxMail* mail);

// The stored appointment deleted; 0xC0010005 without a database; notices as for the update.
YxResult YxCalendarDeleteAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxSyncFolderIdentifier* folder, YxMeetingNoticeRecipientType recipients,
                                     YxMail* mail);
YxResult YxCalendarDeleteAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxMeetingNoticeRecipientType recipients, YxMail* mail);
