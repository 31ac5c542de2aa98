// What the content APIs (mail, calendar) reach of the service they are handed: the sync
// service it is, and the sync database of its data store.
#pragma once

#include "yx/client_accounts/client_sync_service.h"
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

// Null when the service has no data store, or its data store no database.
inline YxClientSyncDatabase* databaseOf(YxClientService* service)
{
    YxClientSyncService* sync = syncServiceOf(service);
    return sync ? sync->getSyncDatabase() : nullptr;
}

}  // namespace yx::api
