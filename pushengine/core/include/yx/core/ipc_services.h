// What the client context starts, stops and relies on of the device IPC servers, which come
// with their own library above the core (pushengine/ipc implements these).
#pragma once

#include <cstdint>

#include "yx/base/error.h"
#include "yx/base/string.h"

class YxIPCServerManagerInterface {
public:
    virtual ~YxIPCServerManagerInterface() = default;
    virtual YxResult startServers(const YxString& host, int16_t port, const YxString& text) = 0;
    // What the adapters hand to every connection of every server.
    virtual YxResult broadcastPacket(const YxObject&) { return 0; }
    virtual YxResult updatePendingResponsePacket(uint32_t, const YxError&, const YxObject&) { return 0; }
    virtual void reapplyEventFilters() {}
    virtual YxResult restartServersHostedOnCurrentIp() { return 0; }
};

class YxIPCDispatcherInterface {
public:
    virtual ~YxIPCDispatcherInterface() = default;
    virtual void dispatchQueuedPackets() = 0;
    // The event, through the named server adapter, to every connected client that does not
    // filter it out; false when there is no such adapter.
    virtual bool broadcastEvent(const YxString& adapterName, const char16_t* eventName, const YxObject& data)
    {
        (void)adapterName, (void)eventName, (void)data;
        return false;
    }
};

// The XML asynchronous device server; the context owns the one the platform made.
class YxXMLAsyncDeviceServer {
public:
    virtual ~YxXMLAsyncDeviceServer() = default;
    virtual YxResult start(int32_t flags) = 0;
    virtual void stop() = 0;
};
