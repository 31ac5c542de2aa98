// The calendar service's data store: only changes in synchronised, writable calendar folders
// go to the server. Which folders synchronise is the calendar service's folder sync mode and,
// in the per-folder mode, each sync folder's flag.
#pragma once

#include <cstdint>

#include "yx/records/appointment.h"
#include "yx/stores/client_sync_data_store.h"

// What the calendar's data stores need of the calendar service, its account and the context.
class YxCalendarSyncDataStoreServices {
public:
    static constexpr int32_t kDefaultFolderOnly = 0, kPerFolder = 1, kAllFolders = 2, kNoMode = -1;

    virtual ~YxCalendarSyncDataStoreServices() = default;
    // Setting 6 of the calendar service; kNoMode when it or the settings are missing.
    virtual int32_t getFolderSyncMode() = 0;
    // Setting 5 of the folder's sync folder id (through the sync map); false when the folder
    // is not mapped, the flag is absent or there are no settings.
    virtual bool getSyncFolderFlag(YxSyncFolderIdentifier* folder) = 0;
    // The client context's value for the content, negative without a context.
    virtual int32_t getMinTimeBetweenMultipleUpdatesMs(uint16_t contentId) = 0;
    // The meeting mails of a meeting the phone's own calendar made or changed.
    virtual void sendMeetingInvitation(const YxAppointment& appointment) = 0;
    virtual void sendMeetingUpdateNotice(const YxAppointment& appointment) = 0;
};

class YxClientCalendarSyncDataStore : public YxClientSyncDataStore {
public:
    // None is owned; calendar may be null (then only the default folder synchronises).
    YxClientCalendarSyncDataStore(YxClientSyncDatabase* database, YxSyncDataStoreService* service,
                                  YxCalendarSyncDataStoreServices* calendar);

    // Drops a change in a folder that does not synchronise or is read-only (access 1 or 2).
    YxResult onDataStoreChanged(YxClientSyncService* service, YxSyncItemIdentifier* item,
                                YxSyncFolderIdentifier* parent, YxSyncFolderIdentifier* folder, uint8_t op,
                                YxSyncItemChangeKey* key, const YxSyncItemData* data) override;
    bool isFolderSynchronized(YxSyncFolderIdentifier* folder);

protected:
    YxCalendarSyncDataStoreServices* calendarServices() const { return calendar_; }

private:
    bool isDefaultFolder(YxSyncFolderIdentifier* folder);
    bool isReadOnly(YxSyncFolderIdentifier* folder);

    YxCalendarSyncDataStoreServices* calendar_;
};
