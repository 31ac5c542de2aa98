#include "yx/api/calendar_api.h"

#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/records/calendar_keys.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/client_sync_database.h"
#include "yx/sync/sync_content_handler.h"

#include "sync_service_access.h"

namespace yx::calendar_api {

using yx::api::databaseOf;
using yx::api::syncServiceOf;

YxLogger* calendarApiLog() { return YxLogger::getLogger("sdapi.calendar"); }

using yx::api::idHashOf;

YxResult warnedCalendarFailure(YxResult result, const char* format)
{
    if (yx::failed(result))
        if (YxLogger* log = calendarApiLog())
            log->warning(format, getYxErrorString(result).c_str());
    return result;
}

// This engine sends no meeting notices: a change that asks for one is refused before it is
// made, rather than made with its notice silently missing.
YxResult refusedForNotice(YxMeetingNoticeRecipientType recipients)
{
    if (recipients == Yx_MEETING_NOTICE_NONE)
        return yx::kOk;
    if (YxLogger* log = calendarApiLog())
        log->warning("meeting notices are not sent by this engine (recipient type %d)", int{recipients});
    return yx::kUnsupported;
}

// Hands the identifier to the caller that asked for it, or drops it.
template <typename Id>
void handOut(Id* made, Id** out)
{
    if (out)
        *out = made;
    else if (made)
        made->release();
}

}  // namespace yx::calendar_api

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

YxResult YxCalendarUpdateAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxSyncFolderIdentifier* folder, const YxAppointment& appointment,
                                     YxSyncItemIdentifier** newItem, YxMeetingNoticeRecipientType recipients, YxMail*)
{
    YxLogger* log = calendarApiLog();
    if (log)
        log->fineTrace("YxCalendarUpdateAppointment: apptId=%08x, folderId=%08x", idHashOf(item), idHashOf(folder));
    if (newItem)
        *newItem = nullptr;
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    YxSyncItemData stored;
    if (yx::failed(database->getItem(folder, item, stored, YxSyncItemData::wholeItem())) || stored.isNull())
        return yx::kNotFound;
    if (const YxResult refused = refusedForNotice(recipients); yx::failed(refused))
        return refused;
    YxSyncItemIdentifier* changed = nullptr;
    const YxResult updated = database->updateItem(folder, item, appointment, nullptr, &changed, nullptr);
    if (yx::failed(warnedCalendarFailure(updated, "update appointment failed. Err = %s")))
        return updated;
    YxSyncItemData after;
    if (log && yx::succeeded(database->getItem(folder, changed ? changed : item, after, YxSyncItemData::wholeItem())))
        log->fineTrace("The updated appt %ws", after.toString().c_str());
    handOut(changed, newItem);
    return yx::kOk;
}

YxResult YxCalendarUpdateAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     const YxAppointment& appointment, YxSyncItemIdentifier** newItem,
                                     YxMeetingNoticeRecipientType recipients, YxMail* mail)
{
    return YxCalendarUpdateAppointment(service, item, nullptr, appointment, newItem, recipients, mail);
}

YxResult YxCalendarDeleteAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxSyncFolderIdentifier* folder, YxMeetingNoticeRecipientType recipients, YxMail*)
{
    if (YxLogger* log = calendarApiLog())
        log->trace("YxCalendarDeleteAppointment: apptId=%08x, folderId=%08x", idHashOf(item), idHashOf(folder));
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kNotFound;
    if (const YxResult refused = refusedForNotice(recipients); yx::failed(refused))
        return refused;
    return warnedCalendarFailure(database->deleteItem(folder, item), "delete appt failed. Err = %s");
}

YxResult YxCalendarDeleteAppointment(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxMeetingNoticeRecipientType recipients, YxMail* mail)
{
    return YxCalendarDeleteAppointment(service, item, nullptr, recipients, mail);
}
