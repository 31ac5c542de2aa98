// What the sync engine asks of a content type's service: where its packages go, when sends
// and resends run, how to make native identifiers and change keys again from their stored
// bytes, and how its sync map is to be kept. The defaults make nothing, send nowhere and ask
// for the smaller map.
#pragma once

#include <cstdint>

#include "yx/base/result.h"

class YxInputStream;
class YxSyncItemIdentifier;
class YxSyncItemChangeKey;
class YxSyncPackage;
class YxSyncServiceContentInfo;
class YxTransport;
class YxTransportAddress;
class YxTransportDeliveryObserver;

struct YxSyncMapAttributes {
    bool fullRewrite = false;
    uint32_t cacheSize = 256;
    bool extraCreateFlag = false;
};

class YxSyncServiceInfo {
public:
    virtual ~YxSyncServiceInfo() = default;
    virtual YxTransport* getTransport() { return nullptr; }
    virtual uint8_t getLocalInstanceId() { return 0; }
    virtual const YxTransportAddress* getDestinationAddress() { return nullptr; }
    // Null: the content handler observes its own deliveries.
    virtual YxTransportDeliveryObserver* getTransportDeliveryObserver() { return nullptr; }
    // A new identifier with one reference for the caller, read from the stream.
    virtual YxResult createPlatformIdFromStream(uint16_t itemType, YxInputStream* in, YxSyncItemIdentifier** out)
    {
        (void)itemType, (void)in, (void)out;
        return yx::kUnsupported;
    }
    virtual YxResult createPlatformChangeKeyFromBuffer(uint16_t itemType, const unsigned char* bytes, uint32_t length,
                                                       YxSyncItemChangeKey** out)
    {
        (void)itemType, (void)bytes, (void)length, (void)out;
        return yx::kUnsupported;
    }
    virtual uint32_t getUpdateFlags() { return 0; }
    // Asks the sync service to run its send task; a resend after a failed delivery.
    virtual YxResult scheduleSend(bool immediately)
    {
        (void)immediately;
        return yx::kOk;
    }
    virtual YxResult scheduleResend(YxResult result)
    {
        (void)result;
        return yx::kOk;
    }
    virtual int32_t getConflictResolutionStrategy() { return 0; }
    virtual bool transportRpcIntegrationEnabled() { return true; }
    virtual uint8_t getEnabledCallType(uint8_t callType) { return transportRpcIntegrationEnabled() ? callType : 1; }
    virtual bool shouldEnableTrigger(YxSyncPackage* package, bool containsAdd)
    {
        (void)package;
        return containsAdd;
    }
    virtual const YxSyncServiceContentInfo* getServiceContentInfo() { return nullptr; }
    virtual void getSyncMapAttributes(YxSyncMapAttributes* attributes) { (void)attributes; }
    virtual int32_t getMaximumRetryCountForTemporaryFailures() { return 10; }
};
