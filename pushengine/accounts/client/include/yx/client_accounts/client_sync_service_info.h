// What the sync engine asks of a synchronising service to get its local changes sent: when a
// send starts (at once, later for low-priority data, or again after a failure), and, for the
// platform's content types, what each type's records and identifiers are.
#pragma once

#include <cstdint>

#include "yx/base/datetime.h"
#include "yx/base/maps.h"
#include "yx/base/result.h"
#include "yx/sync/sync_service_content_info.h"
#include "yx/sync/sync_service_info.h"

class YxClientContext;
class YxClientSyncDataStore;
class YxClientSyncService;
class YxTransport;
class YxTransportAddress;
class YxTransportDeliveryObserver;

// The request of a send task (503, 523).
class YxClientSendTaskData : public YxIntArrayMap {
public:
    static constexpr int32_t kForceKey = 0;
    static constexpr int32_t kSendImmediatelyKey = 1;
    static constexpr int32_t kDelayedResendKey = 2;

    YxClientSendTaskData(bool force, bool sendImmediately, bool delayedResend);
    // Reads a task's request; a request of another kind reads as all false.
    explicit YxClientSendTaskData(const YxObject& request);

    bool isForce() const { return getBoolean(kForceKey, false); }
    bool isSendImmediately() const { return getBoolean(kSendImmediatelyKey, false); }
    bool isDelayedResend() const { return getBoolean(kDelayedResendKey, false); }
};

class YxClientSyncServiceInfo : public YxSyncServiceInfo {
public:
    static constexpr uint32_t kResendAfterFailureMillis = 15000;
    static constexpr uint32_t kDefaultLowPriorityDelayMillis = 90000;

    explicit YxClientSyncServiceInfo(YxClientSyncService* service) : service_(service) {}

    // A local change waits: the first one's time is kept until everything received is processed.
    YxResult scheduleSend(bool force) override;
    // After a failed delivery; "Nothing to do" when the failure means no send can help now.
    YxResult scheduleResend(YxResult result) override;
    YxResult scheduleClientSend(bool force, bool sendImmediately);
    void clearFirstPendingDataChangeTime() { firstPendingDataChange_ = YxDateTime(); }
    const YxDateTime& getFirstPendingDataChangeTime() const { return firstPendingDataChange_; }

    YxClientSyncService* getSyncService() const { return service_; }
    void setSyncService(YxClientSyncService* service) { service_ = service; }

private:
    // A pending send task that already covers this request; its force flag is taken when it
    // is replaced.
    bool coveredByPendingSend(bool& rememberedForce);
    bool isServiceReady(const char* notDoing) const;

    YxClientSyncService* service_;
    YxDateTime firstPendingDataChange_;
};

// The service information of the platform's content types (mail, calendar, contacts,
// voicemail, and any other content id, whose records are not checked).
class YxCommonClientSyncServiceInfo : public YxClientSyncServiceInfo, public YxSyncServiceContentInfo {
public:
    YxCommonClientSyncServiceInfo(YxClientSyncDataStore* dataStore, uint16_t contentId, YxClientContext* context);
    ~YxCommonClientSyncServiceInfo() override = default;

    // The engine's transport (its multiplexer); null without a transport manager.
    YxTransport* getTransport() override;
    uint8_t getLocalInstanceId() override;
    const YxTransportAddress* getDestinationAddress() override;
    // Set by the concrete service; null until then.
    YxTransportDeliveryObserver* getTransportDeliveryObserver() override { return deliveryObserver_; }
    void setTransportDeliveryObserver(YxTransportDeliveryObserver* observer) { deliveryObserver_ = observer; }
    YxResult createPlatformIdFromStream(uint16_t itemType, YxInputStream* in, YxSyncItemIdentifier** out) override;
    YxResult createPlatformChangeKeyFromBuffer(uint16_t itemType, const unsigned char* bytes, uint32_t length,
                                               YxSyncItemChangeKey** out) override;
    int32_t getConflictResolutionStrategy() override { return 0; }
    const YxSyncServiceContentInfo* getServiceContentInfo() override { return this; }
    void getSyncMapAttributes(YxSyncMapAttributes* attributes) override;

    uint16_t getContentId() const override { return contentId_; }
    YxString toShortString(const YxSyncItemData& data, uint16_t dataType) const override;
    bool isObjectValid(const YxSyncItemData& data, uint16_t dataType) const override;

    YxClientSyncDataStore* getDataStore() const { return dataStore_; }

private:
    uint16_t contentId_;
    YxClientSyncDataStore* dataStore_;
    YxClientContext* context_;
    YxTransportDeliveryObserver* deliveryObserver_ = nullptr;
};
