// What every synchronising service's transport content handler does with a packet of its
// content: the packet becomes a package of the service's content handler, queued on the
// service; and what its delivery observer does: the send's fate goes to that content handler.
#pragma once

#include "yx/base/scalars.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/sync/sync_package.h"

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
