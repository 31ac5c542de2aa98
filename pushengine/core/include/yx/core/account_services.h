// What the client context asks of the accounts layer beyond its tasks, configuration and
// settings: accounts, the upgrade handler and the XML adapters. Their working comes with the
// accounts' own items; here are only the calls the context makes.
#pragma once

#include <cstdint>

#include "yx/accounts/client_task_processor.h"
#include "yx/core/connection_profile.h"

class YxEndpointInfo;
class YxTransportAddress;

class YxClientAccount : public YxClientTaskProcessor {
public:
    static constexpr uint8_t kStatusBeingRemoved = 5;

    virtual uint8_t getAccountId() const = 0;
    virtual uint8_t getAccountStatus() const = 0;
    virtual int32_t getNumActiveServices() const = 0;
    virtual bool isPaused() = 0;
    virtual bool isPreparingForPause() = 0;
    virtual void prepareForPause() = 0;
    virtual void prepareForResume() = 0;
    virtual bool hasPendingData(bool highPriority) = 0;
    // The account's profile of the type (16 home, 17 roaming ...).
    virtual YxConnectionProfile getConnectionProfile(int32_t profileType) = 0;
    // Marks that the account's connector holds data for it, which the next connection fetches.
    virtual void setDataPendingOnConnector(bool pending) = 0;
    // Traffic for the account went over the relay link.
    virtual void transportActivitySeen() = 0;
    // The account's connector endpoint: a copy the caller releases, or null.
    virtual YxEndpointInfo* getEndpointInfo() = 0;
    // Keeps the connector's address and a copy of its endpoint information.
    virtual void setEndpointInfo(const YxTransportAddress& address, const YxEndpointInfo* info) = 0;

    bool isBeingRemoved() const { return getAccountStatus() == kStatusBeingRemoved; }
};

class YxClientUpgradeHandler {
public:
    virtual ~YxClientUpgradeHandler() = default;
    virtual bool isForcedUpgradeDownloaded() = 0;
    virtual bool isDownloadingUpgrade() = 0;
    virtual bool isUpgradeDownloaded() = 0;
    virtual void launchPendingUpgrade() = 0;
};

class YxClientXMLAdapter {
public:
    virtual ~YxClientXMLAdapter() = default;
    virtual void registerGlobalAsyncHandlers() = 0;
    virtual void unregisterGlobalAsyncHandlers() = 0;
};
