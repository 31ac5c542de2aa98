// A service whose content is synchronised with the server through sync packages: it holds
// the stores the platform made for it and what the account asks of it (its first
// synchronisation, its refresh flag, its reload, the reset of a full data recovery). The
// exchange of packages itself is the sync engine's, over the content handler the concrete
// service attaches.
#pragma once

#include <cstdint>

#include "yx/base/datetime.h"
#include "yx/base/maps.h"
#include "yx/base/transport_address.h"
#include "yx/client_accounts/client_service.h"
#include "yx/sync/sync_event_observer.h"

class IYxTransactionalStore;
class YxClientSyncDatabase;
class YxClientSyncDataStore;
class YxSyncContentHandler;
class YxSyncMap;
class YxSyncPackage;
class YxSyncServiceInfo;

// A received package waiting to be processed, with what its acknowledgement needs; also the
// account's full-data-recovery request (no package) until its task ends.
struct YxClientSyncPackageProcessingData {
    YxSyncPackage* package = nullptr;  // the sync engine's; none for a recovery request
    uint8_t instanceId = 0;
    YxTransportAddress sourceAddress;
    void* token = nullptr;
};

class YxClientSyncService : public YxClientService, public YxSyncEventObserver {
public:
    // The reload a concrete service runs for a refresh.
    static constexpr uint32_t kReloadTaskType = 800;
    // The task that processes the received packages.
    static constexpr uint32_t kProcessPackagesTaskType = 504;

    YxClientSyncService(YxClientAccountImpl* account, uint16_t serviceId);
    // Deletes the stores it took (the transactional store through the context).
    ~YxClientSyncService() override;

    // Takes the stores; the name is the service's data folder.
    virtual YxResult initialize(const YxString& name, IYxTransactionalStore* store, YxClientSyncDataStore* dataStore,
                                YxSyncServiceInfo* info, bool);
    YxResult initialize(IYxTransactionalStore* store, YxClientSyncDataStore* dataStore, YxSyncServiceInfo* info);
    // The database its content lives in, taken.
    void setSyncDatabase(YxClientSyncDatabase* database);
    // "Not supported" (2) unless the concrete service reloads its content.
    virtual YxResult reload() { return 2; }
    // The account key of its refresh flag (27 mail, 28 contacts, 29 calendar); 0 for none.
    virtual int32_t getRefreshDataKey() { return 0; }
    virtual uint32_t reloadTaskType() { return 0; }

    bool hasCompletedDataInitialization() override { return dataInitializationCompleted_; }
    void restartDataInitialization() override { dataInitializationCompleted_ = false; }
    int32_t getClientServiceType() override { return 1; }

    bool isRefreshDataKeyValid() { return getRefreshDataKey() != 0; }
    // Kept here and in the account's record.
    void setPendingRefreshData(bool pending);
    // A refresh not yet delivered; read again from the account's record.
    bool isRefreshDataPending();

    const YxString& getDataPath() const { return dataPath_; }
    YxClientSyncDataStore* getDataStore() const { return dataStore_; }
    IYxTransactionalStore* getTransactionalStore() const { return store_; }
    YxSyncServiceInfo* getServiceInfo() const { return serviceInfo_; }
    YxClientSyncDatabase* getSyncDatabase() const { return database_; }
    // Attached by the concrete service; null until then.
    YxSyncContentHandler* getSyncContentHandler() const { return contentHandler_; }
    void setSyncContentHandler(YxSyncContentHandler* handler) { contentHandler_ = handler; }
    YxSyncMap* getSyncMap() const { return syncMap_; }
    void setSyncMap(YxSyncMap* map) { syncMap_ = map; }

    // The pruning of items past the sync window belongs to the sync engine, which is not
    // built: a request is kept (the last delay asked for, and how many came) until it is.
    // Mail restarts its pruning, the calendar starts one.
    void restartPruneTask(int32_t delayMillis) { notePruneRequest(delayMillis); }
    void startPruneTask(int32_t delayMillis) { notePruneRequest(delayMillis); }
    int32_t getRequestedPruneDelay() const { return pruneDelayMillis_; }
    int32_t getPruneRequestCount() const { return pruneRequests_; }
    // The end of its last completed synchronisation; null before the first.
    const YxDateTime& getLastEndOfSyncTime() const { return lastEndOfSync_; }

protected:
    void setLastEndOfSyncTime(const YxDateTime& time) { lastEndOfSync_ = time; }
    void setDataInitializationCompleted() { dataInitializationCompleted_ = true; }

private:
    void notePruneRequest(int32_t delayMillis)
    {
        pruneDelayMillis_ = delayMillis;
        ++pruneRequests_;
    }

    int32_t pruneDelayMillis_ = -1;
    int32_t pruneRequests_ = 0;
    YxDateTime lastEndOfSync_;
    YxString dataPath_;
    YxClientSyncDataStore* dataStore_ = nullptr;
    IYxTransactionalStore* store_ = nullptr;
    YxSyncServiceInfo* serviceInfo_ = nullptr;
    YxClientSyncDatabase* database_ = nullptr;
    YxSyncContentHandler* contentHandler_ = nullptr;
    YxSyncMap* syncMap_ = nullptr;
    bool dataInitializationCompleted_ = false;
    bool refreshDataPending_ = false;
};

// The kinds of content an account synchronises, each with the account key of its refresh
// flag; their content records and stores come from the platform.
template <uint16_t ServiceId, int32_t RefreshDataKey>
class YxClientContentSyncService : public YxClientSyncService {
public:
    static constexpr uint16_t kServiceId = ServiceId;
    explicit YxClientContentSyncService(YxClientAccountImpl* account) : YxClientSyncService(account, kServiceId) {}
    int32_t getRefreshDataKey() override { return RefreshDataKey; }
    uint32_t reloadTaskType() override { return kReloadTaskType; }
};

using YxClientMailService = YxClientContentSyncService<0x100, 27>;
using YxClientCalendarService = YxClientContentSyncService<0x101, 29>;
using YxClientContactsService = YxClientContentSyncService<0x102, 28>;

// The device's reloads of a service's content.
YxResult YxMailReload(YxClientSyncService* service);
YxResult YxVoicemailReload(YxClientSyncService* service);
YxResult YxCalendarReload(YxClientSyncService* service);
YxResult YxContactsReload(YxClientSyncService* service);
