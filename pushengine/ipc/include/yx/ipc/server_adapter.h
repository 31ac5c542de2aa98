// What every command adapter shares: it hears the engine's client events, keeps the tasks
// its requests wait for, and broadcasts events to every IPC connection.
#pragma once

#include "yx/base/maps.h"
#include "yx/core/client_observer.h"
#include "yx/ipc/ipc_adapter.h"

class YxClientContext;
class YxClientService;
class YxDeviceIPCConnection;

// The record of a "DownloadProgress" event: the download information keys.
class YxDeviceIPCObjectDownloadInfo : public YxIntArrayMap {};

class YxDeviceIPCServerAdapter : public YxDeviceIPCAdapter, public YxClientObserver {
public:
    // The task ids a handler gets back instead of an id when nothing was queued.
    static constexpr uint32_t kTaskQueueFull = 1;
    static constexpr uint32_t kTaskNotStarted = 2;

    YxDeviceIPCServerAdapter(YxClientContext* context, const char16_t* name);
    ~YxDeviceIPCServerAdapter() override;

    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    void handleClientNotification(int32_t, YxObject) override {}
    void handleTaskCompletion(YxClientTask* task) override;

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

protected:
    YxClientContext* getClientContext() const { return context_; }
    // The connection whose request is being handled, or null.
    YxDeviceIPCConnection* currentConnection() const;

private:
    YxIntArrayMap pending_;
    YxClientContext* context_;
};
