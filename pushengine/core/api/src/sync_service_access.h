// What the content APIs (mail, calendar) reach of the service they are handed: the sync
// service it is, and the sync database of its data store.
#pragma once

#include "yx/client_accounts/client_sync_service.h"
#include "yx/stores/client_sync_database.h"

namespace yx::api {

inline YxClientSyncService* syncServiceOf(YxClientService* service)
{
    return dynamic_cast<YxClientSyncService*>(service);
}

// Null when the service has no data store, or its data store no database.
inline YxClientSyncDatabase* databaseOf(YxClientService* service)
{
    YxClientSyncService* sync = syncServiceOf(service);
    return sync ? sync->getSyncDatabase() : nullptr;
}

}  // namespace yx::api
