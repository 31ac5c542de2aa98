// What the content APIs (mail, calendar) reach of the service they are handed: the sync
// service it is, and the sync database of its data store.
#pragma once

#include "yx/accounts/account_settings_mediator.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/base/mutex.h"
#include "yx/core/client_context.h"
#include "yx/stores/client_sync_database.h"
#include "yx/sync/sync_map.h"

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

// The folder's sync folder id from the service's sync map, or "Not found".
inline YxResult syncFolderIdOf(YxClientService* service, YxSyncFolderIdentifier* folder, uint32_t* syncId)
{
    YxClientSyncService* sync = syncServiceOf(service);
    YxSyncMap* map = sync ? sync->getSyncMap() : nullptr;
    int32_t id = 0;
    if (!folder || !map || yx::failed(map->getSyncFolderIdFromNativeFolderId(folder, &id)))
        return yx::kNotFound;
    *syncId = static_cast<uint32_t>(id);
    return yx::kOk;
}

// A setting written through the service's settings mediator and committed when it took.
inline YxResult writeCommitted(YxSettingsMediator* mediator, uint32_t context, uint32_t id, const YxObject& value)
{
    const YxResult set = mediator->setValue(context, id, value, false, false, false);
    if (yx::succeeded(set))
        mediator->commit();
    return set;
}

}  // namespace yx::api
