// What the content APIs (mail, calendar) reach of the service they are handed: the sync
// service it is, and the sync database of its data store.
#pragma once

#include "yx/client_accounts/client_sync_service.h"
#include "yx/base/mutex.h"
#include "yx/core/client_context.h"
#include "yx/stores/client_sync_database.h"

namespace yx::api {

inline YxClientSyncService* syncServiceOf(YxClientService* service)
{
    return dynamic_cast<YxClientSyncService*>(service);
}

// An identifier as the API's log lines print it.
inline unsigned idHashOf(const YxSyncItemIdentifier* id) { return id ? id->getHashCode() : 0u; }

inline YxClientContext* serviceContextOf(YxClientService* service)
{
    return service ? dynamic_cast<YxClientContext*>(service->getContext()) : nullptr;
}

// Asks the sync service for the server's updates under the context's lock.
inline YxResult getUpdatesOf(YxClientService* service)
{
    YxClientSyncService* sync = syncServiceOf(service);
    if (!sync)
        return yx::kInvalidParameter;
    YxClientContext* context = serviceContextOf(service);
    const YxLock lock(context ? context->getGlobalLock() : nullptr);
    return sync->getUpdates() == YxClientTaskProcessor::kNoTask ? yx::kFailed : yx::kOk;
}

// Null when the service has no data store, or its data store no database.
inline YxClientSyncDatabase* databaseOf(YxClientService* service)
{
    YxClientSyncService* sync = syncServiceOf(service);
    return sync ? sync->getSyncDatabase() : nullptr;
}

}  // namespace yx::api
