// What every synchronising service makes of its store when it starts: the transaction log with
// the service's merger, and the content handler over the data store and that log.
#pragma once

#include <memory>

#include "yx/base/scalars.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

// The transaction log over the store with the service's merger, and the content handler over
// the data store and that log, attached to the service; the first failure is the answer.
inline YxResult makeSyncContentHandler(YxClientSyncService* service, const YxString& name, bool processingPasses,
                                       IYxTransactionalStore* store, YxClientSyncDataStore* dataStore,
                                       YxSyncServiceInfo* info, IYxLogChangeMerger* merger,
                                       std::unique_ptr<YxSyncTxLog>& log,
                                       std::unique_ptr<YxSyncContentHandler>& handler)
{
    YxResult made = yx::kOk;
    log = std::make_unique<YxSyncTxLog>(store, merger, &made);
    if (yx::failed(made))
        return made;
    handler = std::make_unique<YxSyncContentHandler>(kYxSyncClientHandler, dataStore, info, log.get(), true);
    const YxResult initialized = handler->initialize(name, processingPasses);
    if (yx::failed(initialized))
        return initialized;
    service->setSyncContentHandler(handler.get());
    service->setSyncMap(handler->getSyncMap());
    return initialized;
}
