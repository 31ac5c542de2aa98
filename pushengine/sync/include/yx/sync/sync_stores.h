// What an account asks of the stores behind one of its synchronising services: the database
// the service's content lives in, the data store that applies the server's items to it, the
// sync map of server ids, the content handler that exchanges packages, and the service's
// information for the sync engine. Each is made by the platform for the service (the sync
// engine builds their working); here are only the calls an account makes.
#pragma once

#include "yx/base/result.h"
#include "yx/base/string.h"

class YxClientSyncDatabase {
public:
    virtual ~YxClientSyncDatabase() = default;
    // Opens or creates the database in the service's data folder.
    virtual YxResult initialize(const YxString& path) = 0;
};

class YxClientSyncDataStore {
public:
    virtual ~YxClientSyncDataStore() = default;
    // Forgets every item of the service; "Not finished" (0x10002) while work remains.
    virtual YxResult resetData() = 0;
};

class YxSyncServiceInfo {
public:
    virtual ~YxSyncServiceInfo() = default;
};

class YxSyncMap {
public:
    virtual ~YxSyncMap() = default;
    // Forgets every server id the service mapped.
    virtual YxResult resetAll(bool flag) = 0;
};

class YxSyncContentHandler {
public:
    virtual ~YxSyncContentHandler() = default;
    // Starts the synchronisation afresh, as a full data recovery asks.
    virtual void reset() = 0;
};
