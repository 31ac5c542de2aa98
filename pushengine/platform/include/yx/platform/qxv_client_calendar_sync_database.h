// The calendar service's sync database over the phone's own calendars: items are platform
// calendar events named by their record ids, in the platform book of their folder (the
// account's primary book without several calendars). What it needs of the account comes
// through YxCalendarSyncDatabaseServices. Logs on "sdapi.caldb".
#pragma once

#include <cstdint>
#include <vector>

#include "yx/platform/qxv_calendar_book.h"
#include "yx/platform/qxv_record_event_listener.h"
#include "yx/stores/common_client_sync_database.h"

class YxQXVClientCalendarSyncDataStore;

class YxCalendarSyncDatabaseServices {
public:
    virtual ~YxCalendarSyncDatabaseServices() = default;
    // Whether the calendar service lists "folders" (several calendars).
    virtual bool supportsSeveralCalendars() = 0;
    // Setting 4 of the calendar in the account's settings; false for an account of status 5.
    virtual bool syncRecurrenceExceptions() = 0;
    virtual YxString getAccountAddress() = 0;
    // The account's ISP name, for a new folder's platform calendar.
    virtual YxString getIspName() { return YxString(u""); }
    // The service's data store; null before it exists (then a new folder gets no calendar).
    virtual YxQXVClientCalendarSyncDataStore* getCalendarDataStore() { return nullptr; }
};

class YxQXVClientCalendarSyncDatabase : public YxCommonClientSyncDatabase, public YxQXVRecordsClearedNotifier {
public:
    static constexpr uint16_t kCalendarContent = 257;

    // None is owned; the manager's folder database holds the folder records.
    YxQXVClientCalendarSyncDatabase(YxCommonSyncDatabaseContext* context, YxCommonSyncDatabaseService* service,
                                    YxQXVCalendarBookManager* manager, YxCalendarSyncDatabaseServices* services);
    ~YxQXVClientCalendarSyncDatabase() override;

    // The account's books initialised; the base's initialisation is not wanted.
    YxResult initialize(const YxString& name) override;
    using YxClientSyncDatabase::getItemList;
    // -1 as folder: every folder's items.
    IdList getItemList(Folder* folder) override;
    IdList getFolderList(Folder* parent) override;
    bool hasItem(Folder* folder, Item* item) override;
    YxResult getItem(Folder* folder, Item* item, YxSyncItemData& data, const YxSyncItemData& keys) override;
    // A folder without a book gets one first (the default folder its record too, when it was
    // deleted): no item is refused for want of a book.
    YxResult addItem(Folder* folder, const YxSyncItemData& data, Item** outItem, ChangeKey** outKey) override;
    // Appointments never move between calendars: the new folder is ignored.
    YxResult updateItem(Folder* folder, Item* item, const YxSyncItemData& data, Folder* newFolder, Item** outItem,
                        ChangeKey** outKey) override;
    // Success without a book.
    YxResult deleteItem(Folder* folder, Item* item) override;
    YxResult findDuplicate(Folder*, const YxSyncItemData&, Item**) override { return yx::kOk; }
    YxResult pruneOldItems() override { return yx::kOk; }
    YxResult mergeEntries(const YxSyncItemData& first, const YxSyncItemData& second, YxSyncItemData& merged) override;
    YxSyncItemData mergeSyncItems(const YxSyncItemData& stored, const YxSyncItemData& update) override;
    // Empties every book: "Not finished" (0x00010002) until the platform has told the end of
    // each removal, then one deletion notice for all items.
    YxResult resetData() override;
    YxResult getSpecialFolderIdentifier(int32_t id, Folder** outFolder) override;
    bool hasFolder(Folder* folder) override;
    YxResult getFolder(Folder* folder, YxFolder& data, const YxFolder& keys) override;
    // A synchronised new folder gets its platform calendar, heard by the data store.
    YxResult addFolder(Folder* parent, const YxFolder& folder, Folder** outFolder, ChangeKey** outKey) override;
    // The stored record takes every key of the data; the platform calendar its new name.
    YxResult updateFolder(Folder* folder, const YxFolder& data, Folder* newParent, Folder** outFolder,
                          ChangeKey** outKey) override;
    // The folder's platform calendar, when it has one, goes with it.
    YxResult deleteFolder(Folder* folder) override;
    // A removal's end. Only the ends of removals this database started and has not yet heard
    // of count: a repeated or unknown one changes nothing.
    void notifyAllRecordsCleared(uint8_t accountId, uint16_t contentId) override;

    // A single all-day event is read in the system's time zone; the locale manager's failure.
    static Kwd::result useSystemZoneIfAllDay(Kwd::Social::CalEvent& event);
    bool isSyncRecurrenceExceptions() { return services_->syncRecurrenceExceptions(); }
    // The account's own attendee sets the meeting status (read) or takes it (written).
    void updateMeetingStatus(YxAppointment& appointment);
    void updateAttendeeStatus(YxAppointment& appointment);
    void removeFolders();
    // 0 without several calendars; else the account's default folder record, 0 for none.
    int64_t getDefaultFolderId();
    // Removals started and not yet ended.
    int32_t getRunningRemovals() const { return deletingRecords_; }

private:
    // `opened`: how opening the calendar its record names went, when it was tried.
    YxQXVKwdCalendarbook* bookOf(Folder* folder, const char* operation, YxResult* opened = nullptr);
    // The folder's book, made when it has none.
    YxQXVKwdCalendarbook* bookToWrite(Folder* folder, const char* operation);
    // The key of the folder's book: a null folder (and folder 0) is the default one; without
    // several calendars the default folder's record is the primary book's 0 too.
    int64_t folderIdOf(Folder* folder);
    // The book under that key; else the book of the platform calendar the folder's record names:
    // kept under the other key (the "folders" capability came or went while the engine runs),
    // moved to this one, or, when no book holds it, opened (`opened`: how that went).
    YxQXVCalendarBook* calendarBookOf(int64_t folderId, YxResult* opened = nullptr);
    // The account's folder record marked default, 0 for none.
    int64_t defaultFolderRecordId();
    // That record, added (named after the account's address) when there is none; 0 on failure.
    int64_t defaultFolderRecord();
    // The account's own attendee of the appointment, -1 for none.
    int32_t ownAttendeeIndex(const YxAppointment& appointment);
    YxResult readEvent(YxQXVKwdCalendarbook* book, int64_t recordId, YxAppointment& appointment);
    YxObjectList folderRecordIds();
    // A new platform calendar and its book, heard by the data store, for the account's folder
    // record, which notes the calendar; null when either cannot be made.
    YxQXVCalendarBook* attachCalendar(int64_t recordId, YxCalendarFolder& record);
    // Forgets the removals that answered and gives up those whose book the manager replaced
    // or removed since (the platform answers none of them): the running count is what is left.
    void dropEndedRemovals();

    // One removal of all events started on a folder's book.
    struct RunningRemoval {
        int64_t folderId;
        uint64_t generation;  // of the folder's book when it started
        YxQXVRecordsClearedListener* listener;
    };

    YxQXVCalendarBookManager* manager_;
    YxCalendarSyncDatabaseServices* services_;
    YxSimpleDb* folderDb_;
    int32_t deletingRecords_ = 0;
    std::vector<RunningRemoval> removals_;
    uint8_t accountId_;
};
