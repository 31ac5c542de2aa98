#include "yx/api/calendar_api.h"

#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/records/calendar_keys.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/client_sync_database.h"
#include "yx/sync/sync_content_handler.h"

#include "calendar_api_access.h"

using namespace yx::calendar_api;

YxSyncItemIdentifierList YxCalendarGetAppointmentList(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                      uint32_t sortKey, bool ascending, const YxCondition* condition)
{
    if (YxLogger* log = calendarApiLog())
        log->trace("YxCalendarGetAppointmentList: folderId=%08x, sortKey=0x%x", idHashOf(folder), sortKey);
    YxClientSyncDatabase* database = databaseOf(service);
    return database ? database->getItemList(folder, sortKey, ascending, condition, 0, -1) : YxSyncItemIdentifierList();
}

YxSyncItemIdentifierList YxCalendarGetAppointmentList(YxClientService* service, uint32_t sortKey, bool ascending,
                                                      const YxCondition* condition)
{
    return YxCalendarGetAppointmentList(service, nullptr, sortKey, ascending, condition);
}

YxResult YxCalendarCreateAppointmentFromMeetingNotice(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                      const YxAppointment& appointment, YxSyncItemIdentifier** item)
{
    if (YxLogger* log = calendarApiLog())
        log->fineTrace("YxCalendarCreateAppointmentFromMeetingNotice: folderId=%08x", idHashOf(folder));
    if (item)
        *item = nullptr;
    YxClientSyncService* sync = syncServiceOf(service);
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kOk;
    YxAppointment copy = appointment.clone();
    YxSyncItemIdentifier* made = nullptr;
    YxSyncItemChangeKey* key = nullptr;
    YxResult added = yx::kFailed;
    {
        const StReflectionGaurd quiet(sync->getDataStore());
        added = database->addItem(folder, copy, &made, &key);
    }
    if (yx::succeeded(added))
        if (YxSyncContentHandler* handler = sync->getSyncContentHandler()) {
            handler->beginSyncTransaction(-1);
            copy.setCompleteObject();
            handler->itemChanged(folder, made, key, nullptr, copy, 4);
            handler->endSyncTransaction(false);
        }
    if (key)
        key->release();
    handOut(made, item);
    return added;
}

YxResult YxCalendarCreateAppointmentFromMeetingNotice(YxClientService* service, const YxAppointment& appointment,
                                                      YxSyncItemIdentifier** item)
{
    return YxCalendarCreateAppointmentFromMeetingNotice(service, nullptr, appointment, item);
}

namespace {

YxString accountAddressOf(YxClientService* service)
{
    YxClientAccountImpl* account = service ? service->getAccount() : nullptr;
    return account ? account->getEmail() : YxString(YxObject());
}

// Whom a cancellation or a declining goes to: the organizer alone for an answer, else the
// attendees but the account itself and entries without an address.
void prepareCancellationAttendees(YxClientService* service, YxAppointment& a, YxMeetingNoticeRecipientType recipients)
{
    if (recipients == Yx_MEETING_NOTICE_ORGANIZER) {
        YxObjectList only;
        only.add(YxCalendarGetMeetingOrganizer(service, a));
        a.setAttendees(only);
        return;
    }
    if (!a.hasAttendees() || a.getAttendees().isNull())
        return;
    const YxString own = accountAddressOf(service);
    YxObjectList kept;
    const YxObjectList attendees = a.getAttendees();
    for (uint32_t i = 0; i < attendees.getSize(); ++i) {
        const YxObject entry = attendees.getAt(i);
        const YxString address = entry.isNull() ? YxString(YxObject()) : YxMeetingParticipant(entry).getEmailAddress();
        if (address.isNull() || address.length() == 0 || (!own.isNull() && address.text() == own.text()))
            continue;
        kept.add(entry);
    }
    a.setAttendees(kept);
}

void sendCancellation(YxClientService* service, const YxAppointment& a, YxMail* mail)
{
    warnedCalendarFailure(YxCalendarSendMeetingUpdateNotice(service, a, mail),
                          "failed to send cancellation notice. Err = %s");
}

}  // namespace

YxResult YxCalendarCreateAppointment(YxClientService* service, YxSyncFolderIdentifier* folder,
                                     YxAppointment& appointment, YxSyncItemIdentifier** item, bool sendInvitation,
                                     YxMail* mail)
{
    if (YxLogger* log = calendarApiLog())
        log->fineTrace("YxCalendarCreateAppointment: folderId=%08x", idHashOf(folder));
    if (item)
        *item = nullptr;
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    const YxDateTime now = YxDateTime::now(false);
    if (!appointment.hasCriticalTime())
        appointment.setCriticalTime(now);
    if (!appointment.hasDateTimeStamp())
        appointment.setDateTimeStamp(now);
    const bool meeting = appointment.hasAttendees();
    if (meeting) {
        if (!appointment.hasOrganizer()) {
            YxClientAccountImpl* account = service->getAccount();
            const YxMeetingParticipant organizer(account ? account->record().getUsername() : YxString(YxObject()),
                                                 accountAddressOf(service), 0, 0, 0, 0);
            appointment.setOrganizer(organizer);
            appointment.addAttendee(organizer);
        }
        if (!appointment.hasMeetingStatus())
            appointment.setMeetingStatus(2);
        if (!appointment.hasGlobalMeetingId())
            appointment.setGlobalMeetingId(YxCalendarGenerateMAPIGlobalId());
    }
    appointment.setCompleteObject();
    YxSyncItemIdentifier* made = nullptr;
    const YxResult added = database->addItem(folder, appointment, &made, nullptr);
    if (yx::failed(warnedCalendarFailure(added, "YxCalendarCreateAppointment() - create appointment failed. Err = %s")))
        return added;
    handOut(made, item);
    return meeting && sendInvitation ? YxCalendarSendMeetingInvitation(service, appointment, mail) : yx::kOk;
}

YxResult YxCalendarCreateAppointment(YxClientService* service, YxAppointment& appointment, YxSyncItemIdentifier** item,
                                     bool sendInvitation, YxMail* mail)
{
    return YxCalendarCreateAppointment(service, nullptr, appointment, item, sendInvitation, mail);
}

YxResult YxCalendarUpdateAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxSyncFolderIdentifier* folder, const YxAppointment& appointment,
                                     YxSyncItemIdentifier** newItem, YxMeetingNoticeRecipientType recipients,
                                     YxMail* mail)
{
    YxLogger* log = calendarApiLog();
    if (log)
        log->fineTrace("YxCalendarUpdateAppointment: apptId=%08x, folderId=%08x", idHashOf(item), idHashOf(folder));
    if (newItem)
        *newItem = nullptr;
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    const YxAppointment before = readAppointment(service, item, folder, YxIntArrayMap(YxObject()));
    if (before.isNull())
        return yx::kNotFound;
    YxSyncItemIdentifier* changed = nullptr;
    const YxResult updated = database->updateItem(folder, item, appointment, nullptr, &changed, nullptr);
    if (yx::failed(warnedCalendarFailure(updated, "update appointment failed. Err = %s"))) {
        if (changed)
            changed->release();
        return updated;
    }
    const YxAppointment after = readAppointment(service, changed ? changed : item, folder, YxIntArrayMap(YxObject()));
    if (log && !after.isNull())
        log->fineTrace("The updated appt %ws", after.toString().c_str());
    handOut(changed, newItem);
    YxGenerateCalendarMeetingResponse(service, before, after, recipients, mail);
    return yx::kOk;
}

YxResult YxCalendarUpdateAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     const YxAppointment& appointment, YxSyncItemIdentifier** newItem,
                                     YxMeetingNoticeRecipientType recipients, YxMail* mail)
{
    return YxCalendarUpdateAppointment(service, item, nullptr, appointment, newItem, recipients, mail);
}

YxResult YxCalendarDeleteAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxSyncFolderIdentifier* folder, YxMeetingNoticeRecipientType recipients,
                                     YxMail* mail)
{
    YxLogger* log = calendarApiLog();
    if (log)
        log->trace("YxCalendarDeleteAppointment: apptId=%08x, folderId=%08x", idHashOf(item), idHashOf(folder));
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    if (recipients != Yx_MEETING_NOTICE_NONE) {
        YxAppointment a = readAppointment(service, item, folder, YxIntArrayMap(YxObject()));
        if (a.isNull()) {
            if (log)
                log->warning("failed to load appt to generate cancellation notice for");
            return yx::kNotFound;
        }
        a.setMeetingStatus(YxCalendarIsMeetingOrganizer(service, a) ? 6 : 4);
        prepareCancellationAttendees(service, a, recipients);
        sendCancellation(service, a, mail);
    }
    return warnedCalendarFailure(database->deleteItem(folder, item), "delete appt failed. Err = %s");
}

YxResult YxCalendarDeleteAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxMeetingNoticeRecipientType recipients, YxMail* mail)
{
    return YxCalendarDeleteAppointment(service, item, nullptr, recipients, mail);
}

// ---- a series' exceptions and occurrences ----

namespace {

// The series as stored; the read's failure (a null record: "Not found") in `result`.
YxAppointment readSeries(YxClientSyncDatabase* database, YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item,
                         YxResult& result)
{
    YxSyncItemData read;
    result = database->getItem(folder, item, read, YxSyncItemData::wholeItem());
    if (yx::succeeded(result) && read.isNull())
        result = yx::kNotFound;
    warnedCalendarFailure(result, "get appointment failed. Err = %s");
    return yx::failed(result) ? YxAppointment(YxObject()) : YxAppointment(read).clone();
}

// The database and the stored series; `noDatabase` without a database, else the read's failure.
YxResult openSeries(YxClientService* service, YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item,
                    YxResult noDatabase, YxClientSyncDatabase*& database, YxAppointment& series)
{
    database = databaseOf(service);
    if (!database)
        return noDatabase;
    YxResult result = yx::kOk;
    series = readSeries(database, folder, item, result);
    return result;
}

YxResult writeSeries(YxClientSyncDatabase* database, YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item,
                     const YxAppointment& series)
{
    return database->updateItem(folder, item, series, nullptr, nullptr, nullptr);
}

void traceSeriesCall(const char* format, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                     const YxDateTime& time)
{
    if (YxLogger* log = calendarApiLog(); log && log->isTraceEnabled())
        log->trace(format, idHashOf(item), idHashOf(folder), time.toString().c_str());
}

}  // namespace

YxResult YxCalendarAddException(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                const YxDateTime& recurrenceId, const YxAppointment& exception,
                                YxMeetingNoticeRecipientType recipients, YxMail* mail)
{
    traceSeriesCall("YxCalendarAddException: apptId=%08x, folderId=%08x, recurrenceId=%ws", item, folder, recurrenceId);
    YxClientSyncDatabase* database = nullptr;
    YxAppointment series{YxObject()};
    YxResult result = openSeries(service, folder, item, yx::kNotFound, database, series);
    if (yx::failed(result))
        return result;
    YxAppointment occurrence = series.getRecurrenceInstance(recurrenceId);
    if (occurrence.isNull())
        return yx::kInvalidParameter;
    result = occurrence.applyUpdates(exception);
    if (yx::succeeded(result))
        result = series.addException(occurrence);
    if (yx::succeeded(result))
        result = writeSeries(database, folder, item, series);
    warnedCalendarFailure(result, "update appointment failed. Err = %s");
    YxGenerateCalendarMeetingResponse(service, exception, occurrence, recipients, mail);
    return result;
}

YxResult YxCalendarUpdateException(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                   const YxDateTime& recurrenceId, const YxAppointment& exception,
                                   YxMeetingNoticeRecipientType recipients, YxMail* mail)
{
    traceSeriesCall("YxCalendarUpdateException: apptId=%08x, folderId=%08x, recurrenceId=%ws", item, folder,
                    recurrenceId);
    YxClientSyncDatabase* database = nullptr;
    YxAppointment series{YxObject()};
    YxResult result = openSeries(service, folder, item, yx::kNotFound, database, series);
    if (yx::failed(result))
        return result;
    YxResult changed = series.updateException(exception);
    if (yx::succeeded(changed))
        changed = writeSeries(database, folder, item, series);
    warnedCalendarFailure(changed, "update appointment failed. Err = %s");
    const YxAppointment reread = readSeries(database, folder, item, result);
    if (reread.isNull())
        return result;
    const YxAppointment occurrence = reread.getRecurrenceInstance(recurrenceId);
    if (occurrence.isNull())
        return yx::kInvalidParameter;
    if (YxLogger* log = calendarApiLog())
        log->fineTrace("The updated appt %ws", occurrence.toString().c_str());
    YxGenerateCalendarMeetingResponse(service, exception, occurrence, recipients, mail);
    return result;
}

YxResult YxCalendarDeleteException(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                   const YxDateTime& recurrenceId)
{
    traceSeriesCall("YxCalendarDeleteException: apptId=%08x, folderId=%08x, exceptionTime=%ws", item, folder,
                    recurrenceId);
    YxClientSyncDatabase* database = nullptr;
    YxAppointment series{YxObject()};
    YxResult result = openSeries(service, folder, item, yx::kFailed, database, series);
    if (yx::failed(result))
        return result;
    const YxResult deleted =
        warnedCalendarFailure(series.deleteException(recurrenceId), "delete appointment exception failed. Err = %s");
    if (yx::failed(deleted))
        return deleted;
    return warnedCalendarFailure(writeSeries(database, folder, item, series), "updating appointment failed. Err = %s");
}

YxResult YxCalendarDeleteOccurrence(YxClientService* service, YxSyncItemIdentifier* item,
                                    YxSyncFolderIdentifier* folder, const YxDateTime& recurrenceId,
                                    YxMeetingNoticeRecipientType recipients, YxMail* mail)
{
    traceSeriesCall("YxCalendarDeleteOccurrence: apptId=%08x, folderId=%08x, recurrenceId=%ws", item, folder,
                    recurrenceId);
    YxClientSyncDatabase* database = nullptr;
    YxAppointment series{YxObject()};
    YxResult result = openSeries(service, folder, item, yx::kFailed, database, series);
    if (yx::failed(result))
        return result;
    result = warnedCalendarFailure(series.addDeletedOccurrence(recurrenceId),
                                   "delete appointment occurrence failed. Err = %s");
    if (yx::succeeded(result))
        result =
            warnedCalendarFailure(writeSeries(database, folder, item, series), "updating appointment failed. Err = %s");
    if (recipients == Yx_MEETING_NOTICE_NONE)
        return result;
    YxAppointment notice = series.clone();
    prepareCancellationAttendees(service, notice, recipients);
    const YxResult sent = warnedCalendarFailure(YxCalendarSendMeetingUpdateNotice(service, notice, mail),
                                                "failed to send cancellation notice. Err = %s");
    return yx::failed(result) ? result : sent;
}
