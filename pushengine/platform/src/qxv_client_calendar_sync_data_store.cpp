#include "yx/platform/qxv_client_calendar_sync_data_store.h"

#include <memory>

#include "kwd/result.h"
#include "yx/platform/calendar_event_conversion.h"
#include "yx/stores/common_client_sync_identifiers.h"

#include "calendar_db_log.h"

namespace {

int32_t calendarIdOf(YxQXVKwdCalendarbook* book) { return book ? book->get().GetId() : YxQXVCalendarBook::kNoCalendar; }

template <typename Id>
void releaseIfMade(Id* made)
{
    if (made)
        made->release();
}

}  // namespace

YxQXVClientCalendarSyncDataStore::YxQXVClientCalendarSyncDataStore(YxQXVClientCalendarSyncDatabase* database,
                                                                   YxSyncDataStoreService* service,
                                                                   YxCalendarSyncDataStoreServices* calendar,
                                                                   YxQXVCalendarBookManager* manager,
                                                                   YxClientAccountImpl* account)
    : YxClientCalendarSyncDataStore(database, service, calendar),
      calendarDb_(database),
      manager_(manager),
      accountId_(service ? service->getAccountId() : 0)
{
    if (!manager_)
        return;
    if (account)
        manager_->createCalendarBooks(account);
    manager_->setCalendarBookListener(accountId_, this);
}

YxQXVClientCalendarSyncDataStore::~YxQXVClientCalendarSyncDataStore()
{
    if (manager_)
        manager_->setCalendarBookListener(accountId_, nullptr);
}

YxResult YxQXVClientCalendarSyncDataStore::onDataStoreChanged(YxClientSyncService* service, YxSyncItemIdentifier* item,
                                                              YxSyncFolderIdentifier* parent,
                                                              YxSyncFolderIdentifier* folder, uint8_t op,
                                                              YxSyncItemChangeKey* key, const YxSyncItemData* data)
{
    if (item && !yx::stores::isAllItemsMarker(item) && op >= Yx_SYNC_OP_ADDED && op <= Yx_SYNC_OP_DELETED) {
        const int64_t folderId = folder        ? yx::stores::numberOf(folder)
                                 : calendarDb_ ? calendarDb_->getDefaultFolderId()
                                               : 0;
        ownWrites_.push_back({yx::stores::numberOf(item), op, folderId, generationOf(folderId)});
    }
    return YxClientCalendarSyncDataStore::onDataStoreChanged(service, item, parent, folder, op, key, data);
}

uint64_t YxQXVClientCalendarSyncDataStore::generationOf(int64_t folderId) const
{
    return manager_ ? manager_->getPlatformGeneration(accountId_, folderId) : 0;
}

bool YxQXVClientCalendarSyncDataStore::isEchoOfOwnWrite(Kwd::Social::RecordId id, uint8_t op)
{
    for (auto it = ownWrites_.begin(); it != ownWrites_.end();) {
        if (it->id != id || it->op != op) {
            ++it;
            continue;
        }
        const bool heard = it->generation == generationOf(it->folderId);
        it = ownWrites_.erase(it);
        if (heard)
            return true;
    }
    return false;
}

bool YxQXVClientCalendarSyncDataStore::isSyncRecurrenceExceptions()
{
    return calendarDb_ && calendarDb_->isSyncRecurrenceExceptions();
}

int32_t YxQXVClientCalendarSyncDataStore::getMinTimeBetweenMultipleUpdatesMs()
{
    const int32_t ms =
        calendarServices()
            ? calendarServices()->getMinTimeBetweenMultipleUpdatesMs(YxQXVClientCalendarSyncDatabase::kCalendarContent)
            : -1;
    return ms < 0 ? kDefaultMinTimeBetweenUpdatesMs : ms;
}

bool YxQXVClientCalendarSyncDataStore::readChanged(Kwd::Social::RecordId id, YxQXVKwdCalendarbook* book,
                                                   const char* event, YxAppointment& out)
{
    const std::unique_ptr<Kwd::Social::CalEvent> read(book ? book->get().GetEventN(id) : nullptr);
    if (!read) {
        yx::caldb::warning("%s: Failed to get CalEvent from CalendarBook, id = %016lx", event,
                           static_cast<unsigned long>(id));
        return false;
    }
    if (YxQXVClientCalendarSyncDatabase::useSystemZoneIfAllDay(*read) != E_SUCCESS) {
        yx::caldb::warning(
            "YxQXVClientCalendarSyncDataStore::%s: Failed to construct locale manager for all day event, id = %016lx",
            event, static_cast<unsigned long>(id));
        return false;
    }
    if (yx::failed(kwdCalEventToYxAppointment(*read, out, isSyncRecurrenceExceptions()))) {
        yx::caldb::warning("%s: Failed to convert CalEvent to YxAppointment", event);
        return false;
    }
    if (calendarDb_)
        calendarDb_->updateMeetingStatus(out);
    return true;
}

void YxQXVClientCalendarSyncDataStore::notifyChange(Kwd::Social::RecordId id, YxQXVKwdCalendarbook* book, uint8_t op,
                                                    const YxSyncItemData* data)
{
    if (!calendarDb_)
        return;
    const int64_t folderId = manager_ ? manager_->getFolderIdByCalendarId(calendarIdOf(book)) : 0;
    Item* item = calendarDb_->createItemIdentifier(id);
    Folder* folder = calendarDb_->createFolderIdentifier(folderId);
    ChangeKey* key = calendarDb_->createItemChangeKey();
    if (item && folder)
        YxClientCalendarSyncDataStore::onDataStoreChanged(nullptr, item, nullptr, folder, op, key, data);
    releaseIfMade(item);
    releaseIfMade(folder);
    releaseIfMade(key);
}

void YxQXVClientCalendarSyncDataStore::onRecordAdded(Kwd::Social::RecordId id, Kwd::Social::Record&,
                                                     YxQXVKwdCalendarbook* book)
{
    if (isEchoOfOwnWrite(id, Yx_SYNC_OP_ADDED) || !isForwardingChanges())
        return;
    yx::caldb::debug("onRecordAdded - got the added event from CalendarBook %d by id 0x%016lx", calendarIdOf(book),
                     static_cast<unsigned long>(id));
    YxAppointment appointment;
    if (!readChanged(id, book, "onRecordAdded", appointment))
        return;
    appointment.setCompleteObject();
    notifyChange(id, book, Yx_SYNC_OP_ADDED, &appointment);
    if (appointment.getNumberOfAttendees() > 0 && calendarServices())
        calendarServices()->sendMeetingInvitation(appointment);
}

void YxQXVClientCalendarSyncDataStore::onRecordUpdated(Kwd::Social::RecordId id, Kwd::Social::Record&,
                                                       Kwd::Base::Collection::IList*, Kwd::Base::Collection::IList*,
                                                       YxQXVKwdCalendarbook* book)
{
    if (isEchoOfOwnWrite(id, Yx_SYNC_OP_CHANGED) || !isForwardingChanges())
        return;
    yx::caldb::debug("onRecordUpdated - got the updated event from CalendarBook %d by id 0x%016lx", calendarIdOf(book),
                     static_cast<unsigned long>(id));
    YxAppointment appointment;
    if (!readChanged(id, book, "onRecordUpdated", appointment))
        return;
    notifyChange(id, book, Yx_SYNC_OP_CHANGED, &appointment);
    if (appointment.getNumberOfAttendees() > 0 && calendarServices()) {
        appointment.setCompleteObject();
        calendarServices()->sendMeetingUpdateNotice(appointment);
    }
}

void YxQXVClientCalendarSyncDataStore::onRecordRemoved(Kwd::Social::RecordId id, Kwd::Social::Record&,
                                                       YxQXVKwdCalendarbook* book)
{
    if (isEchoOfOwnWrite(id, Yx_SYNC_OP_DELETED) || !isForwardingChanges())
        return;
    yx::caldb::debug("onRecordRemoved - got the removed event from CalendarBook %d by id 0x%016lx", calendarIdOf(book),
                     static_cast<unsigned long>(id));
    notifyChange(id, book, Yx_SYNC_OP_DELETED, nullptr);
}
