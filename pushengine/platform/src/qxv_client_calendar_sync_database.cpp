#include "yx/platform/qxv_client_calendar_sync_database.h"

#include <memory>
#include <new>

#include "kwd/base/numbers.h"
#include "kwd/locales/locale.h"
#include "kwd/result.h"
#include "yx/platform/calendar_event_conversion.h"
#include "yx/base/error_string.h"
#include "yx/platform/qxv_client_calendar_sync_data_store.h"
#include "yx/port/conversions.h"
#include "yx/stores/simple_db.h"

#include "kwd_owned_list.h"
#include "calendar_db_log.h"

namespace {

using yx::caldb::debug;
using yx::caldb::Log;
using yx::caldb::warning;

// The platform's failure, logged with its text, as the engine's result.
YxResult platformFailure(const char* format, Kwd::result r)
{
    warning(format, static_cast<int>(r), Kwd::GetErrorMessage(r));
    return kwdResultToYxResult(r);
}

constexpr YxResult kNotFinished = 0x00010002;

template <typename Id>
void handOut(Id* made, Id** out)
{
    if (out)
        *out = made;
    else if (made)
        made->release();
}

constexpr YxAppointmentMeetingStatus kMeetingStatusByAttendee[2][5] = {
    {0, 2, 6, 5, 2},  // role 0
    {0, 3, 4, 5, 2},  // other roles
};

}  // namespace

YxQXVClientCalendarSyncDatabase::YxQXVClientCalendarSyncDatabase(YxCommonSyncDatabaseContext* context,
                                                                 YxCommonSyncDatabaseService* service,
                                                                 YxQXVCalendarBookManager* manager,
                                                                 YxCalendarSyncDatabaseServices* services)
    : YxCommonClientSyncDatabase(context, service),
      manager_(manager),
      services_(services),
      folderDb_(manager ? manager->getFolderDb() : nullptr),
      accountId_(service ? service->getAccountId() : 0)
{}

// Removals still running answer nobody once the database is gone.
YxQXVClientCalendarSyncDatabase::~YxQXVClientCalendarSyncDatabase() = default;

YxResult YxQXVClientCalendarSyncDatabase::initialize(const YxString&)
{
    return manager_ ? manager_->initCalendarBooks(accountId_) : yx::kFailed;
}

int64_t YxQXVClientCalendarSyncDatabase::folderIdOf(Folder* folder)
{
    const int64_t id = folder ? yx::stores::numberOf(folder) : 0;
    if (services_->supportsSeveralCalendars())
        return id != 0 ? id : defaultFolderRecordId();
    return id != 0 && id == defaultFolderRecordId() ? 0 : id;
}

YxQXVCalendarBook* YxQXVClientCalendarSyncDatabase::calendarBookOf(int64_t folderId, YxResult* opened)
{
    if (!manager_)
        return nullptr;
    if (YxQXVCalendarBook* book = manager_->getCalendarBook(accountId_, folderId))
        return book;
    const int64_t recordId = folderId != 0 ? folderId : defaultFolderRecordId();
    const YxCalendarFolder record(recordId != 0 && folderDb_ ? folderDb_->getRecord(recordId, YxObject()) : YxObject());
    const int32_t calendarId = record.isNull() ||
                                       record.getInt(Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, -1) != int32_t{accountId_} ||
                                       record.getInt(Yx_KEY_CAL_FOLDER_DB_IN_USE, 0) == 0
                                   ? YxQXVCalendarBook::kNoCalendar
                                   : record.getInt(Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, YxQXVCalendarBook::kNoCalendar);
    if (calendarId == YxQXVCalendarBook::kNoCalendar)
        return nullptr;
    const int64_t otherKey = folderId != 0 ? 0 : recordId;
    if (YxQXVCalendarBook* book = manager_->getCalendarBook(accountId_, otherKey);
        book && book->getCalendarId() == calendarId) {
        // No removal of its events runs: the one that starts removes the folder records too.
        book->setFolderId(folderId);
        if (YxLogger* log = Log::logger())
            log->info("calendar book of folder %lld now under %lld", static_cast<long long>(otherKey),
                      static_cast<long long>(folderId));
        return book;
    }
    // The manager made books under the other key when the engine started: none holds this one.
    YxQXVCalendarBook* book = manager_->createCalendarBook(accountId_, folderId, calendarId);
    if (!book)
        return nullptr;
    book->setRecordEventListener(services_->getCalendarDataStore());
    const YxResult made = book->initialize();
    if (opened)
        *opened = made;
    if (yx::failed(made)) {
        warning("calendar %d of folder %lld does not open", int{calendarId}, static_cast<long long>(recordId));
        manager_->forgetCalendarBook(accountId_, folderId);
        return nullptr;
    }
    return book;
}

YxQXVKwdCalendarbook* YxQXVClientCalendarSyncDatabase::bookOf(Folder* folder, const char* operation, YxResult* opened)
{
    const int64_t folderId = folderIdOf(folder);
    const YxQXVCalendarBook* found = calendarBookOf(folderId, opened);
    YxQXVKwdCalendarbook* book = found ? found->getKwdCalendarBook() : nullptr;
    if (!book)
        debug("YxQXVClientCalendarSyncDatabase::%s - can't find Kwd Calendarbook for account %d, folder %lld",
              operation, int{accountId_}, static_cast<long long>(folderId));
    return book;
}

YxQXVKwdCalendarbook* YxQXVClientCalendarSyncDatabase::bookToWrite(Folder* folder, const char* operation)
{
    YxResult opened = yx::kOk;
    if (YxQXVKwdCalendarbook* book = bookOf(folder, operation, &opened))
        return book;
    // A calendar the record names is replaced only when it is gone: else its events would be
    // left to no folder.
    if (!folderDb_ || (yx::failed(opened) && opened != kwdResultToYxResult(Kwd::E_OBJ_NOT_FOUND)))
        return nullptr;
    const int64_t folderId = folderIdOf(folder);
    const int64_t recordId = folderId != 0 ? folderId : defaultFolderRecord();
    YxCalendarFolder record(recordId != 0 ? folderDb_->getRecord(recordId, YxObject()) : YxObject());
    const YxQXVCalendarBook* made = attachCalendar(recordId, record);
    return made ? made->getKwdCalendarBook() : nullptr;
}

YxObjectList YxQXVClientCalendarSyncDatabase::folderRecordIds()
{
    YxObjectList ids;
    if (!folderDb_)
        return ids;
    const YxCondition ofAccount[] = {{YxKeyPath(static_cast<uint32_t>(Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID)),
                                      YxComparisonOperator(Yx_COMPARE_EQUAL), YxInteger(accountId_), Yx_LOGICAL_NONE}};
    folderDb_->query(ids, 0, true, ofAccount);
    return ids;
}

// ---- items ----

YxClientSyncDatabase::IdList YxQXVClientCalendarSyncDatabase::getItemList(Folder* folder)
{
    IdList ids;
    if (folder == yx::stores::allItemsFolder() || (folder && yx::stores::numberOf(folder) == -1)) {
        const IdList folders = getFolderList(nullptr);
        if (folders.size() == 0) {
            Folder* primary = createFolderIdentifier(0);
            ids.addAll(getItemList(primary));
            primary->release();
        }
        for (int32_t i = 0; i < folders.size(); ++i)
            ids.addAll(getItemList(static_cast<Folder*>(folders.get(i))));
        return ids;
    }
    YxQXVKwdCalendarbook* book = bookOf(folder, "getItemList");
    if (!book)
        return ids;
    KwdOwnedList events(book->get().GetEventIdsN());
    if (!events.get()) {
        const Kwd::result r = Kwd::GetLastResult();
        warning("Failed to retrieve event id list from calendar book (result=%d, %s)", static_cast<int>(r),
                Kwd::GetErrorMessage(r));
        return ids;
    }
    for (int i = 0; i < events.count(); ++i)
        if (const auto* id = dynamic_cast<const Kwd::Base::LongLong*>(events.get()->GetAt(i))) {
            Item* item = createItemIdentifier(id->ToValue());
            ids.add(item);
            item->release();
        }
    return ids;
}

bool YxQXVClientCalendarSyncDatabase::hasItem(Folder* folder, Item* item)
{
    YxQXVKwdCalendarbook* book = bookOf(folder, "hasItem");
    return book && item && std::unique_ptr<Kwd::Social::CalEvent>(book->get().GetEventN(yx::stores::numberOf(item)));
}

Kwd::result YxQXVClientCalendarSyncDatabase::useSystemZoneIfAllDay(Kwd::Social::CalEvent& event)
{
    if (!event.IsAllDayEvent() || event.GetRecurrence())
        return E_SUCCESS;
    Kwd::Locales::LocaleManager locales;
    if (const Kwd::result r = locales.Construct(); r != E_SUCCESS)
        return r;
    return event.SetTimeZone(locales.GetSystemTimeZone());
}

YxResult YxQXVClientCalendarSyncDatabase::readEvent(YxQXVKwdCalendarbook* book, int64_t recordId,
                                                    YxAppointment& appointment)
{
    const std::unique_ptr<Kwd::Social::CalEvent> event(book->get().GetEventN(recordId));
    if (!event)
        return platformFailure("YxQXVClientCalendarSyncDatabase::getItem: GetEventN failed (result %d, %s).",
                               Kwd::GetLastResult());
    if (const Kwd::result r = useSystemZoneIfAllDay(*event); r != E_SUCCESS) {
        warning(
            "YxQXVClientCalendarSyncDatabase::getItem: Failed to construct locale manager for the all day event, "
            "id = %016lx",
            static_cast<unsigned long>(recordId));
        return kwdResultToYxResult(r);
    }
    const YxResult converted = kwdCalEventToYxAppointment(*event, appointment, isSyncRecurrenceExceptions());
    if (yx::succeeded(converted))
        updateMeetingStatus(appointment);
    return converted;
}

YxResult YxQXVClientCalendarSyncDatabase::getItem(Folder* folder, Item* item, YxSyncItemData& data,
                                                  const YxSyncItemData&)
{
    debug("YxQXVClientCalendarSyncDatabase::getItem");
    YxQXVKwdCalendarbook* book = bookOf(folder, "getItem");
    if (!book || !item)
        return yx::kFailed;
    YxAppointment appointment;
    const YxResult read = readEvent(book, yx::stores::numberOf(item), appointment);
    if (yx::succeeded(read))
        data = appointment;
    return read;
}

YxResult YxQXVClientCalendarSyncDatabase::addItem(Folder* folder, const YxSyncItemData& data, Item** outItem,
                                                  ChangeKey** outKey)
{
    YxQXVKwdCalendarbook* book = bookToWrite(folder, "addItem");
    if (!book)
        return yx::kFailed;
    YxAppointment appointment = YxAppointment(data).clone();
    debug("YxQXVClientCalendarSyncDatabase::addItem - new meeting status = %d", appointment.getMeetingStatus());
    updateAttendeeStatus(appointment);
    Kwd::Social::CalEvent event;
    const YxResult converted = yxAppointmentToKwdCalEvent(appointment, event, isSyncRecurrenceExceptions());
    if (yx::failed(converted)) {
        warning("YxQXVClientCalendarSyncDatabase::addItem: unable to convert Druvan appt. to KWD event (0x%x).",
                static_cast<unsigned>(converted));
        return converted;
    }
    if (const Kwd::result r = book->get().AddEvent(event); r != E_SUCCESS)
        return platformFailure("YxQXVClientCalendarSyncDatabase::addItem: AddEvent failed (result %d, %s).", r);
    ChangeKey* key = createItemChangeKey();
    Item* item = createItemIdentifier(event.GetRecordId());
    notifyHandlers(nullptr, item, nullptr, folder, Yx_SYNC_OP_ADDED, key, &appointment);
    handOut(item, outItem);
    handOut(key, outKey);
    return yx::kOk;
}

YxResult YxQXVClientCalendarSyncDatabase::updateItem(Folder* folder, Item* item, const YxSyncItemData& data, Folder*,
                                                     Item** outItem, ChangeKey** outKey)
{
    YxQXVKwdCalendarbook* book = bookOf(folder, "updateItem");
    if (!book || !item)
        return yx::kFailed;
    const std::unique_ptr<Kwd::Social::CalEvent> event(book->get().GetEventN(yx::stores::numberOf(item)));
    if (!event)
        return platformFailure("YxQXVClientCalendarSyncDatabase::updateItem: GetEventN failed (result %d, %s).",
                               Kwd::GetLastResult());
    YxAppointment appointment = YxAppointment(data).clone();
    debug("YxQXVClientCalendarSyncDatabase::updateItem - new meeting status = %d", appointment.getMeetingStatus());
    updateAttendeeStatus(appointment);
    const YxResult converted = yxAppointmentToKwdCalEvent(appointment, *event, isSyncRecurrenceExceptions());
    if (yx::failed(converted))
        return converted;
    if (const Kwd::result r = book->get().UpdateEvent(*event); r != E_SUCCESS)
        return platformFailure("YxQXVClientCalendarSyncDatabase::updateItem: UpdateEvent failed (result %d, %s).", r);
    ChangeKey* key = createItemChangeKey();
    Item* same = createItemIdentifier(event->GetRecordId());
    notifyHandlers(nullptr, same, nullptr, folder, Yx_SYNC_OP_CHANGED, key, &appointment);
    handOut(same, outItem);
    handOut(key, outKey);
    return yx::kOk;
}

YxResult YxQXVClientCalendarSyncDatabase::deleteItem(Folder* folder, Item* item)
{
    YxQXVKwdCalendarbook* book = bookOf(folder, "deleteItem");
    if (!book || !item)
        return yx::kOk;
    if (const Kwd::result r = book->get().RemoveEvent(yx::stores::numberOf(item)); r != E_SUCCESS)
        return platformFailure("YxQXVClientCalendarSyncDatabase::deleteItem: RemoveEvent failed (result %d, %s).", r);
    notifyHandlers(nullptr, item, nullptr, folder, Yx_SYNC_OP_DELETED, nullptr, nullptr);
    return yx::kOk;
}

YxResult YxQXVClientCalendarSyncDatabase::mergeEntries(const YxSyncItemData& first, const YxSyncItemData& second,
                                                       YxSyncItemData& merged)
{
    YxAppointment copy = YxAppointment(first).clone();
    const YxResult applied = copy.applyUpdates(second);
    if (yx::succeeded(applied))
        merged = copy;
    return applied;
}

YxSyncItemData YxQXVClientCalendarSyncDatabase::mergeSyncItems(const YxSyncItemData& stored,
                                                               const YxSyncItemData& update)
{
    if (stored.isNull())
        return update;
    if (stored.containsKey(Yx_KEY_SYNC_FOLDER_NAME)) {
        YxCalendarFolder folder = YxCalendarFolder(stored.deepClone());
        // Every key of the update wins (the generic record's update applies nothing).
        folder.putAll(update);
        return folder;
    }
    YxAppointment appointment = YxAppointment(stored).clone();
    appointment.applyUpdates(update);
    return appointment;
}

// ---- the account's own attendee ----

int32_t YxQXVClientCalendarSyncDatabase::ownAttendeeIndex(const YxAppointment& appointment)
{
    const YxString own = services_->getAccountAddress();
    if (!appointment.hasAttendees() || own.isNull() || own.length() == 0)
        return -1;
    for (uint32_t i = 0; i < appointment.getNumberOfAttendees(); ++i) {
        const YxString address = appointment.getAttendee(i).getEmailAddress();
        if (!address.isNull() && address.text().equalsIgnoreCase(own.text()))
            return static_cast<int32_t>(i);
    }
    return -1;
}

void YxQXVClientCalendarSyncDatabase::updateMeetingStatus(YxAppointment& appointment)
{
    const int32_t at = ownAttendeeIndex(appointment);
    if (at < 0)
        return;
    const YxMeetingParticipant attendee = appointment.getAttendee(static_cast<uint32_t>(at));
    const uint8_t status = attendee.getStatus();
    if (status > 4)
        return;
    appointment.setMeetingStatus(kMeetingStatusByAttendee[attendee.getRole() == 0 ? 0 : 1][status]);
    if (YxLogger* log = Log::logger())
        log->fineTrace("updateMeetingStatus - %d", appointment.getMeetingStatus());
}

void YxQXVClientCalendarSyncDatabase::updateAttendeeStatus(YxAppointment& appointment)
{
    const int32_t at = ownAttendeeIndex(appointment);
    if (at < 0)
        return;
    static constexpr YxMeetingParticipantStatus kByMeetingStatus[] = {0, 0, 1, 1, 2, 3, 2};
    const YxAppointmentMeetingStatus meeting = appointment.getMeetingStatus();
    if (meeting > 6)
        return;
    YxObjectList attendees = appointment.getAttendees();
    YxMeetingParticipant attendee(YxMeetingParticipant(attendees.getAt(static_cast<uint32_t>(at))).deepClone());
    attendee.setStatus(kByMeetingStatus[meeting]);
    attendees.setAt(static_cast<uint32_t>(at), attendee);
    if (YxLogger* log = Log::logger())
        log->fineTrace("updateAttendeeStatus - %d", int{kByMeetingStatus[meeting]});
}

// ---- removal of everything ----

void YxQXVClientCalendarSyncDatabase::dropEndedRemovals()
{
    for (auto it = removals_.begin(); it != removals_.end();) {
        if (!isPendingClear(it->listener)) {
            it = removals_.erase(it);
        } else if (!manager_ || manager_->getPlatformGeneration(accountId_, it->folderId) != it->generation) {
            warning("the calendar book of folder %lld went away during its removal",
                    static_cast<long long>(it->folderId));
            delete it->listener;
            it = removals_.erase(it);
        } else {
            ++it;
        }
    }
    deletingRecords_ = pendingClearCount();
}

YxResult YxQXVClientCalendarSyncDatabase::resetData()
{
    dropEndedRemovals();
    if (deletingRecords_ > 0)
        return kNotFinished;
    IdList folders = getFolderList(nullptr);
    if (folders.size() == 0) {
        Folder* primary = createFolderIdentifier(0);
        folders.add(primary);
        primary->release();
    }
    for (int32_t i = 0; i < folders.size(); ++i) {
        YxQXVKwdCalendarbook* book = bookOf(static_cast<Folder*>(folders.get(i)), "resetData");
        if (!book)
            continue;
        if (KwdOwnedList(book->get().GetEventIdsN()).count() == 0)
            continue;
        YxQXVRecordsClearedListener* listener =
            YxQXVRecordsClearedListener::instance(accountId_, kCalendarContent, this);
        if (!listener)
            continue;
        if (book->get().RemoveAllEvents(*listener) != E_SUCCESS) {
            delete listener;
            warning("RemoveAllEvents failed. for calendar book: %ws.",
                    kwdStringToYxString(book->get().GetName()).c_str());
            continue;
        }
        ++deletingRecords_;
        const int64_t folderId = folderIdOf(static_cast<Folder*>(folders.get(i)));
        removals_.push_back({folderId, manager_->getPlatformGeneration(accountId_, folderId), listener});
    }
    removeFolders();
    debug("YxQXVClientCalendarSyncDatabase::resetData. m_nDeletingRecords=%d", deletingRecords_);
    return deletingRecords_ > 0 ? kNotFinished : yx::kOk;
}

void YxQXVClientCalendarSyncDatabase::notifyAllRecordsCleared(uint8_t accountId, uint16_t contentId)
{
    // The running count is the number of this database's own removals the platform has not yet
    // answered: their listeners leave the pending list as they answer, each once.
    if (accountId != accountId_ || contentId != kCalendarContent || deletingRecords_ == 0)
        return;
    const int32_t stillRunning = pendingClearCount();
    if (stillRunning >= deletingRecords_)
        return;  // no removal of ours ended: an unknown or repeated completion
    deletingRecords_ = stillRunning;
    if (deletingRecords_ > 0)
        return;
    debug(
        "YxQXVClientCalendarSyncDatabase::notifyAllRecordsCleared - issuing notification. accountId = %d, "
        "contentId=%d",
        int{accountId}, int{contentId});
    notifyHandlers(nullptr, yx::stores::allItemsItem(), yx::stores::allItemsFolder(), yx::stores::allItemsFolder(),
                   Yx_SYNC_OP_DELETED, nullptr, nullptr);
}

// ---- folders ----

void YxQXVClientCalendarSyncDatabase::removeFolders()
{
    if (!folderDb_)
        return;
    const YxCondition ofAccount[] = {{YxKeyPath(static_cast<uint32_t>(Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID)),
                                      YxComparisonOperator(Yx_COMPARE_EQUAL), YxInteger(accountId_), Yx_LOGICAL_NONE}};
    folderDb_->removeRecords(ofAccount);
}

int64_t YxQXVClientCalendarSyncDatabase::getDefaultFolderId()
{
    return services_->supportsSeveralCalendars() ? defaultFolderRecordId() : 0;
}

int64_t YxQXVClientCalendarSyncDatabase::defaultFolderRecordId()
{
    if (!folderDb_)
        return 0;
    const YxObjectList ids = folderRecordIds();
    for (uint32_t i = 0; i < ids.getSize(); ++i) {
        const int64_t id = ids.getLongAt(i, 0);
        const YxCalendarFolder folder(folderDb_->getRecord(id, YxObject()));
        if (folder.isNull()) {
            warning("calendar folder id:%lld doesn't exists, skipping", static_cast<long long>(id));
            continue;
        }
        if (folder.isDefaultFolder())
            return id;
    }
    return 0;
}

// Only the phone lacks it: the server is not told of a new folder.
int64_t YxQXVClientCalendarSyncDatabase::defaultFolderRecord()
{
    if (const int64_t found = defaultFolderRecordId(); found != 0 || !folderDb_)
        return found;
    YxCalendarFolder folder;
    folder.setFolderName(services_->getAccountAddress());
    folder.setDefaultFolder(true);
    yx::sync::putLong(folder, Yx_KEY_CAL_FOLDER_DB_FOLDER_ID, 0);
    yx::sync::putInt(folder, Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, accountId_);
    int64_t id = 0;
    if (!folderDb_->addRecord(id, folder))
        return 0;
    if (YxLogger* log = Log::logger())
        log->info("default calendar folder made anew: %ws", folder.toString().c_str());
    return id;
}

YxResult YxQXVClientCalendarSyncDatabase::getSpecialFolderIdentifier(int32_t id, Folder** outFolder)
{
    *outFolder = createFolderIdentifier(id != 0 ? id : getDefaultFolderId());
    return yx::kOk;
}

YxClientSyncDatabase::IdList YxQXVClientCalendarSyncDatabase::getFolderList(Folder* parent)
{
    IdList list;
    if (!services_->supportsSeveralCalendars())
        return list;
    if (YxLogger* log = Log::logger())
        log->info("getFolderList(id:%lld)", static_cast<long long>(parent ? yx::stores::numberOf(parent) : 0));
    const YxObjectList ids = folderRecordIds();
    for (uint32_t i = 0; i < ids.getSize(); ++i) {
        Folder* folder = createFolderIdentifier(ids.getLongAt(i, 0));
        list.add(folder);
        folder->release();
    }
    if (YxLogger* log = Log::logger())
        log->info("getFolderList returns %d items.", list.size());
    return list;
}

bool YxQXVClientCalendarSyncDatabase::hasFolder(Folder* folder)
{
    return services_->supportsSeveralCalendars() && folderDb_ && folder &&
           folderDb_->hasRecord(yx::stores::numberOf(folder));
}

YxResult YxQXVClientCalendarSyncDatabase::getFolder(Folder* folder, YxFolder& data, const YxFolder&)
{
    if (!services_->supportsSeveralCalendars())
        return yx::kUnsupported;
    if (!folderDb_ || !folder)
        return yx::kFailed;
    const YxObject record = folderDb_->getRecord(yx::stores::numberOf(folder), YxObject());
    if (record.isNull())
        return yx::kFailed;
    data = YxFolder(record);
    if (YxLogger* log = Log::logger())
        log->info("getFolder returns %ws", data.toString().c_str());
    return yx::kOk;
}

YxQXVCalendarBook* YxQXVClientCalendarSyncDatabase::attachCalendar(int64_t recordId, YxCalendarFolder& record)
{
    const int64_t bookFolder = services_->supportsSeveralCalendars() ? recordId : 0;
    // A book already there (one whose platform calendar would not open) keeps its calendar.
    if (!manager_ || !folderDb_ || record.isNull() ||
        record.getInt(Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, -1) != int32_t{accountId_} ||
        manager_->getCalendarBook(accountId_, bookFolder))
        return nullptr;
    const int32_t calendarId =
        manager_->createCalendarId(services_->getIspName(), services_->getAccountAddress(), record.getFolderName());
    if (calendarId == YxQXVCalendarBook::kNoCalendar)
        return nullptr;
    YxQXVCalendarBook* book = manager_->createCalendarBook(accountId_, bookFolder, calendarId);
    if (book)
        book->setRecordEventListener(services_->getCalendarDataStore());
    if (!book || yx::failed(book->initialize())) {
        warning("no calendar book for folder %lld", static_cast<long long>(recordId));
        manager_->removeCalendarBook(accountId_, bookFolder);
        return nullptr;
    }
    yx::sync::putInt(record, Yx_KEY_CAL_FOLDER_DB_IN_USE, 1);
    yx::sync::putInt(record, Yx_KEY_CAL_FOLDER_DB_CALENDAR_ID, calendarId);
    // A calendar its record does not name would belong to no folder from the next start.
    if (!folderDb_->updateRecord(recordId, record)) {
        warning("the calendar of folder %lld could not be noted", static_cast<long long>(recordId));
        manager_->removeCalendarBook(accountId_, bookFolder);
        return nullptr;
    }
    return book;
}

YxResult YxQXVClientCalendarSyncDatabase::addFolder(Folder* parent, const YxFolder& folder, Folder** outFolder,
                                                    ChangeKey** outKey)
{
    if (!services_->supportsSeveralCalendars())
        return yx::kUnsupported;
    if (!folderDb_)
        return yx::kFailed;
    YxCalendarFolder stored = YxCalendarFolder(folder.deepClone());
    const int64_t parentId = parent ? yx::stores::numberOf(parent) : 0;
    yx::sync::putLong(stored, Yx_KEY_CAL_FOLDER_DB_FOLDER_ID, parentId);
    yx::sync::putInt(stored, Yx_KEY_CAL_FOLDER_DB_ACCOUNT_ID, accountId_);
    int64_t id = 0;
    if (!folderDb_->addRecord(id, stored))
        return yx::kFailed;
    if (YxLogger* log = Log::logger()) {
        log->info("addFolder(name:%ws, parent:%lld, id:%lld)", stored.getFolderName().c_str(),
                  static_cast<long long>(parentId), static_cast<long long>(id));
        log->info("addFolder storing %ws", stored.toString().c_str());
    }
    Folder* made = createFolderIdentifier(id);
    YxQXVClientCalendarSyncDataStore* store = services_->getCalendarDataStore();
    if (store && made && store->isFolderSynchronized(made))
        attachCalendar(id, stored);
    ChangeKey* key = createItemChangeKey();
    notifyHandlers(nullptr, nullptr, parent, made, Yx_SYNC_OP_ADDED, key, &stored);
    handOut(made, outFolder);
    handOut(key, outKey);
    return yx::kOk;
}

YxResult YxQXVClientCalendarSyncDatabase::updateFolder(Folder* folder, const YxFolder& data, Folder* newParent,
                                                       Folder** outFolder, ChangeKey** outKey)
{
    if (!services_->supportsSeveralCalendars())
        return yx::kUnsupported;
    if (data.isNull())
        return yx::kOk;
    if (!folderDb_ || !folder)
        return yx::kFailed;
    const int64_t id = yx::stores::numberOf(folder);
    YxCalendarFolder changes = YxCalendarFolder(data.deepClone());
    if (newParent)
        yx::sync::putLong(changes, Yx_KEY_CAL_FOLDER_DB_FOLDER_ID, yx::stores::numberOf(newParent));
    const YxObject stored = folderDb_->getRecord(id, YxObject());
    if (stored.isNull())
        return yx::kFailed;
    const YxSyncItemData merged = mergeSyncItems(YxSyncItemData(stored), changes);
    if (YxLogger* log = Log::logger(); log && log->isTraceEnabled())
        log->trace("updateFolder(id:%lld, item:%ws)", static_cast<long long>(id), merged.toString().c_str());
    if (!folderDb_->updateRecord(id, merged))
        return yx::kFailed;
    YxQXVCalendarBook* book = calendarBookOf(id);
    if (book && changes.hasFolderName())
        if (const YxResult renamed = book->updateCalendarName(changes.getFolderName()); yx::failed(renamed))
            warning("Failed to update the name of Calendarbook(%d) to %ws: (result %d, %s)", book->getCalendarId(),
                    changes.getFolderName().c_str(), static_cast<int>(renamed), getYxErrorString(renamed).c_str());
    Folder* same = createFolderIdentifier(id);
    ChangeKey* key = createItemChangeKey();
    notifyHandlers(nullptr, nullptr, newParent, same, Yx_SYNC_OP_CHANGED, key, &changes);
    handOut(same, outFolder);
    handOut(key, outKey);
    return yx::kOk;
}

YxResult YxQXVClientCalendarSyncDatabase::deleteFolder(Folder* folder)
{
    if (!services_->supportsSeveralCalendars())
        return yx::kUnsupported;
    if (!folderDb_ || !folder)
        return yx::kFailed;
    const int64_t id = yx::stores::numberOf(folder);
    if (YxLogger* log = Log::logger())
        log->info("deleteFolder(id:%lld)", static_cast<long long>(id));
    const bool hasBook = calendarBookOf(id) != nullptr;
    if (!folderDb_->hasRecord(id) || !folderDb_->removeRecord(id))
        return yx::kFailed;
    if (hasBook)
        manager_->removeCalendarBook(accountId_, id);
    notifyHandlers(nullptr, nullptr, nullptr, folder, Yx_SYNC_OP_DELETED, nullptr, nullptr);
    return yx::kOk;
}
