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
// meeting mails the change calls for then go to the recipients asked for (best effort: their
// failures do not change the answer).
YxResult YxCalendarUpdateAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxSyncFolderIdentifier* folder, const YxAppointment& appointment,
                                     YxSyncItemIdentifier** newItem, YxMeetingNoticeRecipientType recipients,
                                     YxMail* mail);
YxResult YxCalendarUpdateAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     const YxAppointment& appointment, YxSyncItemIdentifier** newItem,
                                     YxMeetingNoticeRecipientType recipients, YxMail* mail);

// The stored appointment deleted; 0xC0010005 without a database. Asked for, a cancellation (as
// organizer) or a declining (as attendee) goes first, best effort.
YxResult YxCalendarDeleteAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxSyncFolderIdentifier* folder, YxMeetingNoticeRecipientType recipients,
                                     YxMail* mail);
YxResult YxCalendarDeleteAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxMeetingNoticeRecipientType recipients, YxMail* mail);

// A new appointment: critical time and stamp set to now when missing; a meeting (attendees)
// gets the account as organizer when it names none, meeting status 2 and a global id, and,
// asked for, its invitation, whose result is then the answer. The caller sees the changes.
YxResult YxCalendarCreateAppointment(YxClientService* service, YxSyncFolderIdentifier* folder,
                                     YxAppointment& appointment, YxSyncItemIdentifier** item, bool sendInvitation,
                                     YxMail* mail);
YxResult YxCalendarCreateAppointment(YxClientService* service, YxAppointment& appointment, YxSyncItemIdentifier** item,
                                     bool sendInvitation, YxMail* mail);

// A series' occurrence changed (its exception added or changed) or left out, the series written
// back. The exceptions' mails are best effort; a left-out occurrence's notice failure is the
// answer when the store steps succeeded. Without a database: 0xC0010005 for the exceptions'
// additions and changes, 0xC0010004 for the others.
YxResult YxCalendarAddException(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                const YxDateTime& recurrenceId, const YxAppointment& exception,
                                YxMeetingNoticeRecipientType recipients, YxMail* mail);
YxResult YxCalendarUpdateException(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                   const YxDateTime& recurrenceId, const YxAppointment& exception,
                                   YxMeetingNoticeRecipientType recipients, YxMail* mail);
YxResult YxCalendarDeleteException(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                   const YxDateTime& recurrenceId);
YxResult YxCalendarDeleteOccurrence(YxClientService* service, YxSyncItemIdentifier* item,
                                    YxSyncFolderIdentifier* folder, const YxDateTime& recurrenceId,
                                    YxMeetingNoticeRecipientType recipients, YxMail* mail);

// ---- appointments in a time window ----

// No series gives more occurrences than this to one window query: a daily series asked for
// over centuries is cut there (with a warning) rather than filling memory.
inline constexpr uint32_t kMaxOccurrencesPerSeries = 10000;

// The appointments that meet the window [start, end): single ones as stored, recurring ones as
// their occurrences (at most maxCount per series, at least one), in start order, each with
// 0x101C1F cal_hasConflict when the template (null: every key) asks for it. The summaries are
// appended, cut down to the template; the answer holds the identifier of each, in step.
YxSyncItemIdentifierList YxCalendarGetAppointmentSummaries(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                           const YxDateTime& windowStart, const YxDateTime& windowEnd,
                                                           YxObjectList& summaries, const YxIntArrayMap& keys,
                                                           uint32_t maxCount);
YxSyncItemIdentifierList YxCalendarGetAppointmentSummaries(YxClientService* service, const YxDateTime& windowStart,
                                                           const YxDateTime& windowEnd, YxObjectList& summaries,
                                                           const YxIntArrayMap& keys, uint32_t maxCount);

// The stored appointment cut down to the template, with its conflict flag when asked for; a
// null record without a database or when the read fails.
YxAppointment YxCalendarGetAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                       YxSyncFolderIdentifier* folder, const YxIntArrayMap& keys);
YxAppointment YxCalendarGetAppointment(YxClientService* service, YxSyncItemIdentifier* item, const YxIntArrayMap& keys);
// The series' occurrence at the recurrence time (its exception when it has one), the same way.
YxAppointment YxCalendarGetAppointmentOccurrence(YxClientService* service, YxSyncItemIdentifier* item,
                                                 YxSyncFolderIdentifier* folder, const YxDateTime& recurrenceId,
                                                 const YxIntArrayMap& keys);
YxAppointment YxCalendarGetAppointmentOccurrence(YxClientService* service, YxSyncItemIdentifier* item,
                                                 const YxDateTime& recurrenceId, const YxIntArrayMap& keys);

// ---- meetings told by mail ----

// The appointment's organizer, else its first attendee of role 0, else the account itself.
YxMeetingParticipant YxCalendarGetMeetingOrganizer(YxClientService* service, const YxAppointment& appointment);
// Whether the organizer's address is the account's (exact comparison).
bool YxCalendarIsMeetingOrganizer(YxClientService* service, const YxAppointment& appointment);
// The attendees of `after` not in `before` (ignoring case), those of `before` not in `after`
// and those in both; entries without an address count in neither.
void YxCalendarDiffAttendees(const YxObjectList& before, const YxObjectList& after, YxObjectList& added,
                             YxObjectList& removed, YxObjectList& unchanged);
// Each attendee (the organizer only when asked) as a to-recipient, once per address.
void YxCalendarAddRecipientsFromAppointment(const YxAppointment& appointment, YxMail& mail, bool includeOrganizer);
// The meeting mailed through the account's mail service (0xC0010003 without one): the
// invitation to the attendees, the update notice to them or, for an answer (meeting status 3,
// 4 or 5), to the organizer. The mail given (null: a new one) is filled and made in the
// Outbox; without a recipient nothing goes and the answer is success.
YxResult YxCalendarSendMeetingInvitation(YxClientService* service, const YxAppointment& appointment, YxMail* mail);
YxResult YxCalendarSendMeetingUpdateNotice(YxClientService* service, const YxAppointment& appointment, YxMail* mail);
// The mails a change of a meeting from `before` to `after` calls for: for the organizer alone
// (an answer), or invitations to added attendees, cancellations to removed ones and, for all
// attendees, updates to the others. Failures of the mails are logged only.
YxResult YxGenerateCalendarMeetingResponse(YxClientService* service, const YxAppointment& before, YxAppointment after,
                                           YxMeetingNoticeRecipientType recipients, YxMail* mail);
// A new 90-byte global meeting id: the class id, four zero bytes, "yx:pam", 64 random bytes.
YxBlob YxCalendarGenerateMAPIGlobalId();

// ---- the store itself ----

// The manual send and receive, under the context's lock.
YxResult YxCalendarGetUpdates(YxClientService* service);
// Every appointment of the folder deleted; 0x00030002 when some would not go, 0xC0010004
// without a database.
YxResult YxCalendarClearAppointments(YxClientService* service, YxSyncFolderIdentifier* folder);
// The appointments that meet the local day of the date (the phone's zone), latest first; a
// series by its first occurrence only.
YxSyncItemIdentifierList YxCalendarGetAppointmentsByDate(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                         const YxDateTime& localDate);
// The appointments with that summary (exact) starting in that second (milliseconds left out).
YxObjectList YxCalendarGetAppointmentsBySummaryAndStartTime(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                            const YxString& summary, const YxDateTime& start);
// The first of them; 0xC0010005 for none, 0xC0010004 without a database.
YxResult YxCalendarGetAppointmentBySummaryAndStartTime(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                       const YxString& summary, const YxDateTime& start,
                                                       YxSyncItemIdentifier** item);

// The calendar folders, through the database (0xC0010005 without one).
YxSyncItemIdentifierList YxCalendarGetFolderList(YxClientService* service, YxSyncFolderIdentifier* parent);
YxCalendarFolder YxCalendarGetFolder(YxClientService* service, YxSyncFolderIdentifier* folder);
YxResult YxCalendarAddFolder(YxClientService* service, YxCalendarFolder& folder, YxSyncFolderIdentifier* parent,
                             YxSyncFolderIdentifier** newFolder);
YxResult YxCalendarUpdateFolder(YxClientService* service, YxSyncFolderIdentifier* folder, const YxCalendarFolder& data);
YxResult YxCalendarDeleteFolder(YxClientService* service, YxSyncFolderIdentifier* folder);
// The data store's default folder; null on failure. The caller releases it.
YxSyncFolderIdentifier* YxCalendarGetDefaultFolderIdentifier(YxClientService* service);

// The calendar service's folder sync mode (0 default folder only, 1 per folder, 2 all); 0 when
// it has none.
long YxCalendarGetFolderSyncMode(YxClientService* service);
// Whether the folder synchronises: every folder in mode 2, the default folder in modes 0 and
// 1, else the sync folder's own flag (false when absent); 0xC0010004 without calendar
// settings, 0xC0010005 for a folder the sync map does not know.
YxResult YxCalendarGetFolderSyncFlag(YxClientService* service, YxSyncFolderIdentifier* folder, bool& flag);
YxResult YxCalendarSetFolderSyncFlag(YxClientService* service, YxSyncFolderIdentifier* folder, bool flag);
