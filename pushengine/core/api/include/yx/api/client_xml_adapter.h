// The engine's handler on the XML API server: the engine (instance 0, content 0), each
// account (its id, content 0) and each service (its account's id and service id) are
// registered with the server while they run; the sync services' databases and receptions are
// watched; the one request it answers itself is a task's cancellation (95).
#pragma once

#include <cstdint>

#include "yx/core/account_services.h"
#include "yx/core/client_observer.h"
#include "yx/core/ipc_services.h"
#include "yx/stores/data_store_notification_handler.h"
#include "yx/transport/data_transfer.h"

class YxClientContext;
class YxClientSyncService;
class YxSyncItemIdentifier;

class YxClientXMLAdapter : public YxClientXMLAdapterInterface,
                           public YxClientObserver,
                           public YxXMLRPCHandler,
                           public YxDataStoreNotificationHandler,
                           public YxDataTransferReceptionObserver {
public:
    static constexpr uint32_t kCancelTaskRpc = 95;
    // The largest number an eight-character folder text names a special mail folder by.
    static constexpr uint32_t kLastSpecialFolder = 256;

    explicit YxClientXMLAdapter(YxClientContext* context);
    ~YxClientXMLAdapter() override;
    YxClientXMLAdapter(const YxClientXMLAdapter&) = delete;
    YxClientXMLAdapter& operator=(const YxClientXMLAdapter&) = delete;

    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    void handleClientNotification(int32_t, YxObject) override {}
    void handleTaskCompletion(YxClientTask*) override {}

    void registerGlobalAsyncHandlers() override;
    void unregisterGlobalAsyncHandlers() override;
    void registerAccountAsyncHandlers(YxClientAccount* account) override;
    void unregisterAccountAsyncHandlers(YxClientAccount* account) override;
    void registerServiceHandlers(YxClientService* service) override;
    void unregisterServiceHandlers(YxClientService* service) override;
    void registerSyncServiceHandlers(YxClientSyncService* syncService);
    void unregisterSyncServiceHandlers(YxClientSyncService* syncService);
    void registerMediaServiceHandlers(YxClientService* mediaService);
    void unregisterMediaServiceHandlers(YxClientService* mediaService);

    // Holds the context's global lock throughout.
    YxResult requestReceived(uint8_t instance, uint16_t contentId, uint32_t rpcId, YxXMLPendingRequestState* state,
                             YxXMLElement* element) override;
    YxResult eventReceived(uint8_t, uint16_t, uint32_t, YxXMLElement*) override { return yx::kOk; }

    YxResult onDataStoreChanged(YxClientSyncService*, YxSyncItemIdentifier*, YxSyncFolderIdentifier*,
                                YxSyncFolderIdentifier*, uint8_t, YxSyncItemChangeKey*, const YxSyncItemData*) override
    {
        return yx::kOk;
    }
    void receptionStarted(YxObject, YxObject, long, bool*) override {}
    void receptionProgressed(YxObject, YxObject, long, long) override {}
    void receptionCanceled(YxObject, YxObject) override {}
    void receptionFinished(YxObject, YxObject) override {}
    void receptionFailed(YxObject, YxObject, YxError) override {}
    void receptionStalled(YxObject, YxObject, YxResult) override {}

    // The identifier's string form; a null string for none.
    static YxString syncIdToString(const YxSyncItemIdentifier* identifier);
    // Kind 101 an item, 1 a folder (eight hexadecimal digits up to 256 name a special mail
    // folder); null for null or empty text, another kind or text the store does not take.
    // The caller releases it.
    static YxSyncItemIdentifier* stringToSyncId(YxClientSyncService* syncService, const YxString& text, int32_t kind);

private:
    // The context's server, and the one reception service of the service's account for it.
    YxXMLAsyncDeviceServerInterface* server() const;
    static YxAutomatedDataTransferService* receptionsOf(YxClientService* service);

    YxClientContext* context_;
};
