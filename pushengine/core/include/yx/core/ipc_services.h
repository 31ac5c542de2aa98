// What the client context starts, stops and relies on of the device IPC servers, which come
// with their own item.
#pragma once

#include <cstdint>

#include "yx/base/string.h"

class YxDeviceIPCServerManager {
public:
    virtual ~YxDeviceIPCServerManager() = default;
    virtual YxResult startServers(const YxString& host, int16_t port, const YxString& text) = 0;
};

class YxDeviceIPCDispatcher {
public:
    virtual ~YxDeviceIPCDispatcher() = default;
    virtual void dispatchQueuedPackets() = 0;
};

// The XML asynchronous device server; the context owns the one the platform made.
class YxXMLAsyncDeviceServer {
public:
    virtual ~YxXMLAsyncDeviceServer() = default;
    virtual YxResult start(int32_t flags) = 0;
    virtual void stop() = 0;
};
