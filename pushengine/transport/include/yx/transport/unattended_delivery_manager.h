// Messages nobody waits for but that must not be lost: each is a file of its own, sent
// with the manager as delivery observer, sent again after time-outs and passing failures,
// read back after a restart, and deleted once the relay acknowledged or refused it for good.
#pragma once

#include <cstdint>
#include <vector>

#include "yx/base/abstract_file.h"
#include "yx/transport/transport.h"

class YxSecurityUtils;

struct YxDeliveryRecord {
    uint32_t lastAttempt = 0;
    uint32_t delay = 0;
    bool inFlight = false;
    uint32_t attempts = 0;
    uint8_t instance = 0;
    YxTransportAddress peer;
    uint16_t contentId = 0;
    uint16_t commandId = 0;
    bool ordered = false;
    bool noEncryption = false;
    uint8_t priority = 0;
    bool trigger = false;
    bool urgentTrigger = false;
    YxEndpointInfo* endpointInfo = nullptr;  // owned
    YxString fileName;
    uint32_t dataOffset = 0;
    uint32_t dataLength = 0;
};

class YxUnattendedDeliveryManager : public YxTransportDeliveryObserver {
public:
    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kRetryStepMillis = 180000;
    static constexpr uint32_t kPieceSize = 1024;

    YxUnattendedDeliveryManager(YxTransport* transport, const char16_t* directoryPath);
    YxUnattendedDeliveryManager(YxTransport* transport, const YxString& directoryPath);
    ~YxUnattendedDeliveryManager() override;
    YxUnattendedDeliveryManager(const YxUnattendedDeliveryManager&) = delete;
    YxUnattendedDeliveryManager& operator=(const YxUnattendedDeliveryManager&) = delete;

    // The key the endpoint keys are kept under in the files; without one a file carries no
    // endpoint key and the transport finds the endpoint's when it sends.
    void setStoreKey(YxSecurityUtils* securityUtils, const YxBlob& storeKey);

    YxResult initialize();
    YxResult deliverData(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId, uint16_t commandId,
                         YxSerializable* object, bool ordered, bool noEncryption, uint8_t priority, bool trigger,
                         bool urgentTrigger, YxEndpointInfo* endpointInfo);
    void sendPendingData();
    void dataReceivedNotification(const YxTransportAddress* peer);
    bool containsDelivery(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId, uint16_t commandId);

    void sendSucceeded(const YxTransportAddress* peer, void* token) override;
    void sendFailed(const YxTransportAddress* peer, void* token, uint8_t reason) override;
    void sendTimedOut(const YxTransportAddress* peer, void* token) override;
    void setDeliveryDelay(YxDeliveryRecord* record);

    int32_t getRecordCount() const { return static_cast<int32_t>(records_.size()); }
    const YxDeliveryRecord* getRecord(int32_t index) const { return records_[static_cast<size_t>(index)]; }

private:
    YxDeliveryRecord* readRecord(YxAbstractFile* file, const YxString& name);
    YxResult writeRecord(YxAbstractFile* file, YxDeliveryRecord* record, const unsigned char* data);
    YxResult sendRecord(YxDeliveryRecord* record);
    bool isRecord(void* token) const;
    void dropRecord(YxDeliveryRecord* record, bool deleteFile);
    YxBlob sealKey(const YxBlob& key);
    YxBlob openKey(const YxBlob& sealed);

    YxTransport* transport_;
    YxAbstractFile* directory_;
    std::vector<YxDeliveryRecord*> records_;
    YxSecurityUtils* securityUtils_ = nullptr;
    YxBlob storeKey_;
};
