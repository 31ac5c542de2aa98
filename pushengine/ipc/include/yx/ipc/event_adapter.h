// The adapter "Event": a client shapes the events its connection receives, and the engine's
// connection events and client notifications become IPC events.
#pragma once

#include "yx/ipc/server_adapter.h"

extern const YxIPCFunctionDesc g_eventFunctionDefs[4];

// The records of "Event.Connect" and "Event.ClientNotification".
class YxDeviceIPCConnectionEventData : public YxIntArrayMap {
public:
    YxDeviceIPCConnectionEventData(int32_t state, int32_t reason);
};

class YxDeviceIPCClientNotifEventData : public YxIntArrayMap {
public:
    YxDeviceIPCClientNotifEventData(int32_t type, const YxObject& data);
};

class YxDeviceIPCEventAdapter : public YxDeviceIPCServerAdapter {
public:
    explicit YxDeviceIPCEventAdapter(YxClientContext* context);

    void handleConnectionEvent(YxClientConnectionState state, YxConnectionReason reason) override;
    void handleClientNotification(int32_t type, YxObject data) override;

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override;

private:
    YxObject notificationData(int32_t type, const YxObject& data);
    void recheckStorage();
};
