// What the common sync database needs of the platform context and of its sync service.
// The context and the sync service live in libraries that build on the stores, so the
// database reaches them through these; the platform context and the sync service implement
// them (directly or through the store factory's adapter).
#pragma once

#include <cstdint>

#include "yx/base/result.h"
#include "yx/base/string.h"

class YxClientObserver;
class YxSyncMap;
class YxSyncServiceInfo;

class YxCommonSyncDatabaseContext {
public:
    virtual ~YxCommonSyncDatabaseContext() = default;
    // The path of a named data file (or folder) of a service of an account.
    virtual YxString getServiceDataFilePath(uint8_t account, uint16_t service, const YxString& name) = 0;
    virtual YxResult addClientObserver(YxClientObserver* observer) = 0;
    virtual YxResult removeClientObserver(YxClientObserver* observer) = 0;
};

class YxCommonSyncDatabaseService {
public:
    virtual ~YxCommonSyncDatabaseService() = default;
    virtual uint8_t getAccountId() const = 0;
    virtual uint16_t getServiceId() const = 0;
    // Null until the service has them.
    virtual YxSyncServiceInfo* getServiceInfo() const = 0;
    virtual YxSyncMap* getSyncMap() const = 0;
};
