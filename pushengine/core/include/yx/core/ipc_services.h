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

class YxXMLElement;
class YxXMLPendingRequestState;

// Who answers the XML API requests and events of one account and content.
class YxXMLRPCHandler {
public:
    virtual ~YxXMLRPCHandler() = default;
    // 0: the handler answers later (sendResponse with the state); else the server answers
    // the request at once with that error.
    virtual YxResult requestReceived(uint8_t accountId, uint16_t contentId, uint32_t command,
                                     YxXMLPendingRequestState* state, YxXMLElement* element) = 0;
    virtual YxResult eventReceived(uint8_t accountId, uint16_t contentId, uint32_t command, YxXMLElement* element) = 0;
};

// The XML asynchronous device server; the context owns the one the platform made.
class YxXMLAsyncDeviceServerInterface {
public:
    virtual ~YxXMLAsyncDeviceServerInterface() = default;
    // On any address (0) or the one given.
    virtual YxResult start(uint32_t address) = 0;
    virtual YxResult stop() = 0;
    // The handler now serving (account, content), and the one it replaced.
    virtual YxXMLRPCHandler* registerRPCHandler(uint8_t accountId, uint16_t contentId, YxXMLRPCHandler* handler) = 0;
    virtual void unregisterRPCHandler(uint8_t accountId, uint16_t contentId) = 0;
    // The answer to a pending request (found by its task id when `state` is null); the
    // element is renamed "resp" and stays the caller's.
    virtual YxResult sendResponse(uint8_t accountId, uint16_t contentId, uint32_t command, YxResult result,
                                  uint32_t taskId, YxXMLPendingRequestState* state, YxXMLElement* element) = 0;
    virtual YxResult sendEvent(uint8_t accountId, uint16_t contentId, uint32_t eventId, YxXMLElement* element) = 0;
};
