#include "yx/client_accounts/sync_package_reception.h"

#include "yx/client_accounts/client_sync_service.h"
#include "yx/sync/sync_package.h"

YxResult yxQueueReceivedSyncPackage(YxClientSyncService* service, void* context, const YxTransportPacketHeader* header,
                                    YxInputStream* in, uint8_t callType)
{
    YxSyncContentHandler* handler = service->getSyncContentHandler();
    if (!handler)
        return yx::kInvalidState;  // not initialised: nothing could apply the package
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
