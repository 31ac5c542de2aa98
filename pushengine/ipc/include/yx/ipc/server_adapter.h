// What every command adapter shares: it hears the engine's client events, the data changes of
// the sync services it serves and their downloads, keeps the tasks its requests wait for, and
// broadcasts events to every IPC connection.
#pragma once

#include <vector>

#include "yx/base/maps.h"
#include "yx/core/client_observer.h"
#include "yx/ipc/ipc_adapter.h"
#include "yx/stores/data_store_notification_handler.h"
#include "yx/transport/data_transfer.h"

class YxClientContext;
class YxClientService;
class YxAutomatedDataTransferService;
class YxClientSyncService;
class YxSyncItemIdentifierList;
class YxDeviceIPCConnection;

class YxDeviceIPCServerAdapter : public YxDeviceIPCAdapter,
                                 public YxClientObserver,
                                 public YxDataStoreNotificationHandler,
                                 public YxDataTransferReceptionObserver {
public:
    // The task ids a handler gets back instead of an id when nothing was queued.
    static constexpr uint32_t kTaskQueueFull = 1;
    static constexpr uint32_t kTaskNotStarted = 2;

    YxDeviceIPCServerAdapter(YxClientContext* context, const char16_t* name);
    ~YxDeviceIPCServerAdapter() override;

    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    void handleClientNotification(int32_t, YxObject) override {}
    void handleTaskCompletion(YxClientTask* task) override;
    // A service of this adapter's content: its database's changes and its account's
    // downloads of that content reach the adapter while it runs.
    virtual void registerIPCSyncServiceAdapter(YxClientSyncService* service);
    virtual void unregisterIPCSyncServiceAdapter(YxClientSyncService* service);
    // Broadcast as the event "DataChange".
    YxResult onDataStoreChanged(YxClientSyncService* service, YxSyncItemIdentifier* item,
                                YxSyncFolderIdentifier* folder, YxSyncFolderIdentifier* folder2, uint8_t op,
                                YxSyncItemChangeKey* key, const YxSyncItemData* data) override;
    void receptionStarted(YxObject, YxObject, long, bool*) override {}
    void receptionProgressed(YxObject, YxObject, long, long) override {}
    void receptionCanceled(YxObject, YxObject) override {}
    void receptionFinished(YxObject, YxObject) override {}
    void receptionFailed(YxObject, YxObject, YxError) override {}
    void receptionStalled(YxObject, YxObject, YxResult) override {}

    void addPendingTaskId(uint32_t taskId, const YxObject& state);
    YxObject getPendingTaskRequestState(uint32_t taskId) const;
    YxObject removePendingTaskId(uint32_t taskId);
    bool hasPendingTaskId(uint32_t taskId) const;
    YxError createPendingTaskResponse(uint32_t taskId, const YxObject& state, YxObject& result);
    void broadcastEvent(const char16_t* name, const YxObject& data);

    virtual bool isAdapterForContentId(uint16_t) { return false; }
    virtual YxObject getDataStoreNotificationData(int32_t, const YxObject& itemData) { return itemData; }
    // The account's (low 8 bits of the short) active service of the content, initialised.
    YxError isServiceReady(YxClientService** service, const YxObject& accountId, uint16_t contentId);
    YxError isServiceInPossibleEnabledState(const YxObject& accountId, uint16_t contentId);
    void enableConnectivityForManualRequest();
    // Starts the phone-number validation (connected first when it needs to be) and answers
    // with its pending task, `state` kept for it.
    YxError startPhoneNumberValidation(const YxObject& state, YxObject& result);

    // The kinds of id a text travels as.
    static constexpr int32_t kFolderIdKind = 1;
    static constexpr int32_t kItemIdKind = 101;
    // Between the texts of IPC and the engine's identifiers; each fails softly (none, an
    // empty text), never beyond the results named. Identifiers made are the caller's.
    static YxString syncIdToString(const YxSyncItemIdentifier* identifier);
    // Through the service's sync map: kind 1 a sync folder id, any other a sync item id.
    static YxString syncIdToString(YxClientSyncService* service, int32_t kind, int32_t syncId);
    YxSyncItemIdentifier* stringToSyncId(YxClientSyncService* service, const YxString& text, int32_t kind);
    YxResult stringToSyncId(YxClientSyncService* service, const YxString& text, int32_t kind, int32_t* syncId);
    YxResult stringListToSyncIdList(YxClientSyncService* service, const YxObjectList& texts, int32_t kind,
                                    YxSyncItemIdentifierList* identifiers);
    YxSyncItemIdentifierList stringListToSyncIdList(YxClientSyncService* service, const YxObjectList& texts,
                                                    int32_t kind);
    static YxObjectList syncIdListToStringList(const YxSyncItemIdentifierList& identifiers);

protected:
    YxClientContext* getClientContext() const { return context_; }
    // The connection whose request is being handled, or null.
    YxDeviceIPCConnection* currentConnection() const;
    // The task's error, else one its final state gives (null for a state not final).
    static YxError taskOutcome(const YxClientTask* task);
    // The free-storage monitor cancelled and started anew, so that it looks at once.
    void restartStorageMonitor();

private:
    YxIntArrayMap pending_;
    YxClientContext* context_;
    // The download services this adapter hears, left when it goes: the context deletes its
    // adapters before its accounts stop their services.
    std::vector<YxAutomatedDataTransferService*> downloads_;
};
