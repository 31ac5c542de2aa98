// A service whose content is synchronised with the server through sync packages: it holds
// the stores the platform made for it, queues the packages received for it and processes them
// one step per task, decides when local changes leave (at once, later for low-priority data,
// again after a failure), runs the manual send/receive, and tracks its first synchronisation
// and the account's refresh flag. Building and applying packages is the content handler's,
// which the concrete service attaches.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

#include "yx/base/datetime.h"
#include "yx/base/maps.h"
#include "yx/base/transport_address.h"
#include "yx/client_accounts/client_service.h"
#include "yx/core/client_context.h"
#include "yx/sync/sync_event_observer.h"

class IYxTransactionalStore;
class YxClientSyncDatabase;
class YxClientSyncDataStore;
class YxSyncContentHandler;
class YxSyncMap;
class YxSyncPackage;
class YxSyncServiceInfo;
class YxSyncTxLog;
class YxTransportMultiplexer;
class YxTransportPacketHeader;
class YxObjectList;

// 503, 504 (yx/accounts/client_task.h) and 505 (yx/core/client_context.h) are the engine's.
enum YxClientSyncServiceTaskType : uint32_t {
    Yx_TASK_SEND_LOW_PRIORITY_SYNC_CHANGES = 523,
};

// A received package waiting to be processed, with what its acknowledgement needs; also the
// account's full-data-recovery request (no package) until its task ends.
struct YxClientSyncPackageProcessingData {
    YxClientSyncPackageProcessingData() = default;
    YxClientSyncPackageProcessingData(const YxClientSyncPackageProcessingData&) = delete;
    YxClientSyncPackageProcessingData& operator=(const YxClientSyncPackageProcessingData&) = delete;
    // Deletes the package it holds.
    ~YxClientSyncPackageProcessingData();

    YxSyncPackage* package = nullptr;  // owned; none for a recovery request
    uint8_t instanceId = 0;
    YxTransportAddress sourceAddress;
    void* token = nullptr;
};

class YxClientSyncService : public YxClientService, public YxSyncEventObserver {
public:
    // The reload a concrete service runs for a refresh.
    static constexpr uint32_t kReloadTaskType = 800;
    // The task that processes the received packages.
    static constexpr uint32_t kProcessPackagesTaskType = Yx_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE;
    static constexpr uint32_t kInitialResendDelayMillis = 60000;
    static constexpr uint32_t kMaxResendDelayMillis = 900000;
    static constexpr uint32_t kTemporaryFailureRetryMillis = 5000;
    // After this many temporary failures in a row a package stops retrying its item.
    static constexpr int32_t kMaxProcessingRetries = 13;
    static constexpr uint32_t kManualSendReceiveTimeoutMillis = 300000;

    YxClientSyncService(YxClientAccountImpl* account, uint16_t serviceId);
    // Deletes the stores it took (the transactional store through the context) and the
    // packages still queued, whose packets the server sends again since none was acknowledged.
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

    // ---- tasks ----
    bool taskTypeRequiresConnection(uint32_t type) const override;
    void processTask(YxClientTask* task) override;
    void registerAsyncHandlers() override;
    void unregisterAsyncHandlers() override;

    // ---- received packages ----
    // Takes the package; processed by task 504, acknowledged once all of it is.
    virtual YxResult schedulePackageProcessing(YxSyncPackage* package, const YxTransportPacketHeader* header,
                                               void* token);
    int32_t getQueuedPackageCount() const { return static_cast<int32_t>(packageQueue_.size()); }
    // The client notifications of the package's progress (5, 6, 7) and the end of a
    // synchronisation.
    void syncPackageReceived(YxSyncPackage* package) override;
    void notifyItemBatchProcessed(YxSyncPackage* package);
    void notifyPackageProcessingComplete(YxSyncPackage* package);
    void updateLastEndOfSyncTime() { lastEndOfSync_ = YxDateTime::now(false); }
    YxResult sendSyncItemResults(void* token, uint8_t callType, YxObjectList& results);

    // ---- local changes ----
    void syncPackageDeliveryNotification(YxSyncPackage* package, YxResult result) override;
    YxResult sendPendingData() override;
    YxResult processReconnect(bool getUpdates) override;
    void timeoutPendingData() override;
    bool hasPendingData() override;
    bool hasHighPriorityPendingData(bool includeAll) override;
    uint32_t getResendDelayMillis() const { return resendDelayMillis_; }

    // ---- manual send/receive ----
    uint32_t getUpdates();
    YxResult execGetUpdates();

    // ---- refresh of all data ----
    void resetRefreshData(bool processed);
    void checkAndResendRefreshData();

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
    // The concrete service's; the content handler's when none was set.
    YxSyncTxLog* getTransactionLog() const;
    void setTransactionLog(YxSyncTxLog* log) { transactionLog_ = log; }
    // Attached by the concrete service; null until then.
    YxSyncContentHandler* getSyncContentHandler() const { return contentHandler_; }
    // The service hears of the handler's packages (received, delivered) from then on.
    void setSyncContentHandler(YxSyncContentHandler* handler);
    YxSyncMap* getSyncMap() const { return syncMap_; }
    void setSyncMap(YxSyncMap* map) { syncMap_ = map; }

    // The pruning of items past the sync window belongs to the sync engine, which is not
    // built: a request is kept (the last delay asked for, and how many came) until it is.
    // Mail restarts its pruning, the calendar starts one.
    virtual uint32_t restartPruneTask(int32_t delayMillis)
    {
        notePruneRequest(delayMillis);
        return 0;
    }
    void startPruneTask(int32_t delayMillis) { notePruneRequest(delayMillis); }
    int32_t getRequestedPruneDelay() const { return pruneDelayMillis_; }
    int32_t getPruneRequestCount() const { return pruneRequests_; }
    // The end of its last completed synchronisation; null before the first.
    const YxDateTime& getLastEndOfSyncTime() const { return lastEndOfSync_; }

    // What the platform made beside the stores for them to reach the service and the
    // platform; freed after the stores.
    struct StoreLinks {
        virtual ~StoreLinks() = default;
    };
    void adoptStoreLinks(std::unique_ptr<StoreLinks> links) { storeLinks_ = std::move(links); }

protected:
    void notePruneRequest(int32_t delayMillis)
    {
        pruneDelayMillis_ = delayMillis;
        ++pruneRequests_;
    }
    void setLastEndOfSyncTime(const YxDateTime& time) { lastEndOfSync_ = time; }
    void setDataInitializationCompleted() { dataInitializationCompleted_ = true; }

private:
    using QueuedPackage = std::unique_ptr<YxClientSyncPackageProcessingData>;

    void processPackageQueue(YxClientTask* task);
    void finishQueuedPackage(YxClientSyncPackageProcessingData& entry, YxObjectList& results);
    void sendNow(YxClientTask* task);
    void notifyClient(int32_t id, YxIntArrayMap map);
    YxTransportMultiplexer* multiplexer() const;

    // Declared first, so that it goes after everything the destructor frees.
    std::unique_ptr<StoreLinks> storeLinks_;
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
    YxSyncTxLog* transactionLog_ = nullptr;
    std::deque<QueuedPackage> packageQueue_;
    int32_t processingRetries_ = 0;
    bool dataInitializationCompleted_ = false;
    bool refreshDataPending_ = false;
    bool force_ = false;
    uint32_t resendDelayMillis_ = kInitialResendDelayMillis;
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

// The device's reloads of a service's content.
YxResult YxMailReload(YxClientSyncService* service);
YxResult YxVoicemailReload(YxClientSyncService* service);
YxResult YxCalendarReload(YxClientSyncService* service);
YxResult YxContactsReload(YxClientSyncService* service);
