// What every synchronising service's transport content handler does with a packet of its
// content: the packet becomes a package of the service's content handler, queued on the
// service; and what its delivery observer does: the send's fate goes to that content handler.
#pragma once

#include <memory>

#include "yx/base/scalars.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_accounts/client_sync_service_info.h"
#include "yx/core/client_context.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"

// The package's deserialising failure is the answer; a queued package is the service's.
// kInvalidState before the service has a content handler: nothing could apply the package.
inline YxResult queueReceivedSyncPackage(YxClientSyncService* service, void* context,
                                         const YxTransportPacketHeader* header, YxInputStream* in, uint8_t callType)
{
    YxSyncContentHandler* handler = service->getSyncContentHandler();
    if (!handler)
        return yx::kInvalidState;
    auto* package = new YxSyncPackage(handler, 0, callType, 0);
    package->setRequestToken(context);
    const YxResult read = package->deserialize(in);
    if (yx::failed(read)) {
        delete package;
        return read;
    }
    const YxResult queued = service->schedulePackageProcessing(package, header, context);
    if (yx::failed(queued))
        delete package;  // not taken
    return queued;
}

// The service's content handler while the observer has a service.
inline YxSyncContentHandler* deliveryHandlerOf(const YxClientSyncService* service)
{
    return service ? service->getSyncContentHandler() : nullptr;
}

// The service's delivery observer, made once and kept by the client context, which may outlive
// the service; the platform's service information reports through it. The one the service has.
template <class Observer, class Service>
Observer* registerDeliveryObserver(Service* service, YxSyncServiceInfo* info, Observer* current)
{
    if (auto* context = dynamic_cast<YxClientContext*>(service->getContext()); context && !current) {
        auto* observer = new Observer(service);
        if (context->manageDeliveryObserver(observer))
            current = observer;
        else
            delete observer;
    }
    if (auto* common = dynamic_cast<YxCommonClientSyncServiceInfo*>(info))
        common->setTransportDeliveryObserver(current);
    return current;
}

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
