// The mail service of one account (content 256): it owns the mail's sync machinery (the
// content handler with its transaction log and the mail merger), takes the relay's mail
// packages into the service's queue, hands the transport's delivery results to the content
// handler, and runs the mail's own tasks: reload, pruning in portions, the resend of a mail
// whose uploads ended, the purge of the Trash and the stalled-transfer recovery.
#pragma once

#include <cstdint>
#include <memory>

#include "yx/client_accounts/client_sync_service.h"
#include "yx/transport/transport.h"

class YxClientMailService;
class YxMailMerger;
class YxSyncContentHandler;
class YxSyncTxLog;

// The relay's packets of the mail content: each becomes a package of the service's content
// handler, queued on the service.
class YxClientMailTransportContentHandler : public YxTransportContentHandler {
public:
    explicit YxClientMailTransportContentHandler(YxClientMailService* service) : service_(service) {}

    YxResult dataReceived(void* context, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                          YxInputStream* in) override;
    YxResult requestReceived(void* context, const YxTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, YxInputStream* in) override;
    YxResult responseReceived(void* context, const YxTransportPacketHeader* header, uint16_t contentId,
                              uint16_t commandId, YxInputStream* in) override;
    // The package's deserialising failure is the answer; a queued package is the service's.
    YxResult processSyncData(void* context, const YxTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, YxInputStream* in, uint8_t callType);

private:
    YxClientMailService* service_;
};

// Kept by the client context, which may outlive the service: disabled, it forgets it.
class YxMailTransportDeliveryObserver : public YxTransportDeliveryObserver {
public:
    explicit YxMailTransportDeliveryObserver(YxClientMailService* service);

    void sendSucceeded(const YxTransportAddress* address, void* context) override;
    void sendFailed(const YxTransportAddress* address, void* context, uint8_t reason) override;
    void sendTimedOut(const YxTransportAddress* address, void* context) override;
    void disable() { service_ = nullptr; }

private:
    YxSyncContentHandler* handler() const;

    YxClientMailService* service_;
};

enum YxClientMailServiceTaskType : uint32_t {
    Yx_TASK_MAIL_RECOVER_STALLED_TRANSFERS = 506,
    Yx_TASK_MAIL_RELOAD = 800,
    Yx_TASK_MAIL_PRUNE = 801,
    Yx_TASK_MAIL_RESEND = 802,
    Yx_TASK_MAIL_PURGE_DELETED_ITEMS = 803,
    Yx_TASK_MAIL_CONNECT_FOR_TRANSFER = 804,
};

class YxClientMailService : public YxClientSyncService {
public:
    static constexpr uint16_t kServiceId = 0x100;
    static constexpr uint32_t kFirstPruneDelayMillis = 30000;
    static constexpr uint32_t kPruneAgainMillis = 1000;
    static constexpr uint32_t kPruneIntervalMillis = 43200000;
    static constexpr uint32_t kResendDelayMillis = 300000;
    static constexpr int32_t kTrashSyncFolderId = 3;

    explicit YxClientMailService(YxClientAccountImpl* account);
    // Frees the content handler, the log and the merger; the delivery observer is disabled.
    ~YxClientMailService() override;

    bool taskTypeRequiresConnection(uint32_t type) const override;
    void processTask(YxClientTask* task) override;
    // Pruning 30 seconds from now.
    void start() override;
    // The base's, then the delivery observer, the merger, the log over the store and the
    // content handler; the first failure is the answer.
    YxResult initialize(const YxString& name, IYxTransactionalStore* store, YxClientSyncDataStore* dataStore,
                        YxSyncServiceInfo* info, bool flag) override;
    // A full item refresh asked of the server; the refresh flag kept until it is delivered.
    YxResult reload() override;
    int32_t getRefreshDataKey() override { return 27; }
    uint32_t reloadTaskType() override { return Yx_TASK_MAIL_RELOAD; }
    YxResult pruneOldItems();
    // Task 801 again after the delay, an earlier one that has not ended cancelled; its id.
    uint32_t restartPruneTask(int32_t delayMillis) override;
    YxTransportContentHandler* getContentHandler() override { return transportHandler_.get(); }

    YxMailMerger* getMailMerger() const { return merger_.get(); }
    YxMailTransportDeliveryObserver* getDeliveryObserver() const { return deliveryObserver_; }

private:
    void prune(YxClientTask* task);
    void resend(YxClientTask* task);
    void purgeDeletedItems(YxClientTask* task);
    // The task added under the context's global lock.
    uint32_t addTaskLocked(uint32_t type, const YxObject& data, uint32_t delayMillis, bool blockable);

    std::unique_ptr<YxClientMailTransportContentHandler> transportHandler_;
    std::unique_ptr<YxMailMerger> merger_;
    std::unique_ptr<YxSyncTxLog> log_;
    std::unique_ptr<YxSyncContentHandler> handler_;
    YxMailTransportDeliveryObserver* deliveryObserver_ = nullptr;  // the context's
};
