// What an account asks of the stores behind one of its synchronising services: the database
// the service's content lives in, the data store that applies the server's items to it, the
// sync map of server ids, the content handler that exchanges packages, and the service's
// information for the sync engine. Each is made by the platform for the service (the sync
// engine builds their working); here are only the calls an account makes.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/base/object.h"
#include "yx/base/result.h"
#include "yx/base/string.h"

class YxClientSyncDatabase {
public:
    virtual ~YxClientSyncDatabase() = default;
    // Opens or creates the database in the service's data folder.
    virtual YxResult initialize(const YxString& path) = 0;
    // An item identifier of this database for a contact's id, and a fresh change key.
    virtual YxResult createItemIdentifier(int64_t, YxObject&) { return yx::kUnsupported; }
    virtual YxObject createChangeKey() { return YxObject(); }
    // Mail: the attachment files no message refers to any more are deleted.
    virtual YxResult purgeAttachments() { return yx::kOk; }
    // Mail: a message deleted on the phone is dropped from the database.
    virtual YxResult processDeletedMessage(const YxObject&) { return yx::kUnsupported; }
    // Mail: the message is placed into its conversation.
    virtual YxResult buildMessageConversation(const YxObject&, const YxObject&) { return yx::kUnsupported; }
};

class YxClientSyncDataStore {
public:
    virtual ~YxClientSyncDataStore() = default;
    // Forgets every item of the service; "Not finished" (0x10002) while work remains.
    virtual YxResult resetData() = 0;
    // An item identifier of this store filled from its text form.
    virtual YxResult createItemIdentifier(const YxString&, YxObject&) { return yx::kUnsupported; }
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
    // The folder the item lies in; "Not found" when the map does not know the item.
    virtual YxResult getContainingFolder(const YxObject&, YxObject&) { return yx::kNotFound; }
};

class YxSyncContentHandler {
public:
    virtual ~YxSyncContentHandler() = default;
    // Starts the synchronisation afresh, as a full data recovery asks.
    virtual void reset() = 0;
    // Changes made on the phone are gathered into one transaction; -1 for no size hint.
    virtual YxResult beginSyncTransaction(int32_t) { return yx::kOk; }
    virtual YxResult endSyncTransaction(bool) { return yx::kOk; }
    // The item changed on the phone (flags 4: let the server merge it).
    virtual YxResult itemChanged(const YxObject& /*folder*/, const YxObject& /*item*/, const YxObject& /*changeKey*/,
                                 const YxObject& /*parent*/, const YxIntArrayMap& /*data*/, uint32_t /*flags*/)
    {
        return yx::kOk;
    }
    // Whether the transaction log holds changes of the folder in the item state.
    virtual bool hasChanges(int32_t, int32_t) { return false; }
};
