// The older local protocol beside the device IPC servers: clients send small XML documents,
// requests ("req") and events ("evt") addressed by account, content and command number, each
// followed by a zero byte; the server hands each to the handler registered for its account
// and content, keeps the state of the requests answered later, and sends responses ("resp")
// and events. A document is held to the IPC packets' bounds: a longer one ends the connection
// (the zero-byte framing's), and one that makes more nodes than a packet may, declares a
// DTD or an entity, or refers to an entity XML does not define, is not read (answered as
// invalid data).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "yx/base/string.h"
#include "yx/base/xml.h"
#include "yx/core/ipc_services.h"
#include "yx/ipc/async_device_server.h"

class YxXMLAsyncDeviceServer;
class YxXMLServerAsyncDeviceConnection;

// A request's own part of its state: where the answer goes and the token it carries back.
struct YxXMLRequestRecord {
    YxXMLServerAsyncDeviceConnection* connection;
    YxString token;
};

// Owned by the server from the request's arrival until its final response.
class YxXMLPendingRequestState {
public:
    YxXMLPendingRequestState(YxXMLServerAsyncDeviceConnection* connection, const YxString& token, uint16_t command)
        : record{connection, token}, command(command)
    {}
    YxXMLRequestRecord record;
    YxObject object;
    uint16_t command;
};

// The documents the server writes: a root "root" holding one "resp" or "req" element.
class YxXMLAPIResponse : public YxXMLDocument {
public:
    YxXMLAPIResponse(int32_t cid, int32_t cmd, int32_t rc);
    YxXMLElement* getResponseElement() const;
};

class YxXMLAPIRequest : public YxXMLDocument {
public:
    YxXMLAPIRequest(int32_t cid, int32_t cmd);
    YxXMLElement* getRequestElement() const;
};

class YxXMLServerAsyncDeviceConnection : public YxXMLAsyncDeviceConnection {
public:
    YxXMLServerAsyncDeviceConnection(YxAsyncSocket* socket, YxXMLAsyncDeviceServer* server, YxClientContext* context);

    void OnConnect(YxResult result) override;
    void OnDisconnect() override;
    YxResult OnCommandReceived(YxInputStream* stream) override;
    // The declaration, the element and a zero byte, flushed: 0 and nothing sent without a
    // connected socket, else the first failing write's result.
    virtual YxResult sendData(YxXMLElement* element);

    // The answer code of a document the connection refuses itself.
    static int32_t errorAnswerCode(YxResult result);

private:
    bool isXMLValidRequest(const YxXMLElement* root) const;

    YxXMLAsyncDeviceServer* server_;
    YxClientContext* context_;
};

class YxXMLAsyncDeviceServer : public YxAsyncDeviceServer, public YxXMLAsyncDeviceServerInterface {
public:
    static constexpr uint16_t kDefaultPort = 40001;
    // A task id above this is one; below it the value only says how the request went.
    static constexpr uint32_t kFirstTaskId = 100;
    static constexpr YxResult kQueued = 0x10003;
    static constexpr YxResult kNoConnection = 0x10001;
    static constexpr YxResult kPartialSuccess = 0x30002;
    static constexpr YxResult kInvalidData = 0xC0010008;
    static constexpr YxResult kNoHandler = 0xC0010016;

    YxXMLAsyncDeviceServer(YxClientContext* context, uint16_t port);
    ~YxXMLAsyncDeviceServer() override;

    YxResult start(uint32_t address) override { return YxAsyncDeviceServer::start(address); }
    YxResult stop() override { return YxAsyncDeviceServer::stop(); }
    YxAsyncDeviceConnection* CreateConnectionContext(YxAsyncSocket* socket) override;
    // The start task queued again (after kAsyncServerRetryMillis) unless one is there.
    void handleSocketError(YxResult result) override;
    void cleanupDeadConnections() override;

    using YxAsyncDeviceServer::dataReceived;
    virtual YxResult dataReceived(YxXMLServerAsyncDeviceConnection* connection, YxXMLElement* element);
    YxResult sendResponse(uint8_t accountId, uint16_t contentId, uint32_t command, YxResult result, uint32_t taskId,
                          YxXMLPendingRequestState* state, YxXMLElement* element) override;
    YxResult sendEvent(uint8_t accountId, uint16_t contentId, uint32_t eventId, YxXMLElement* element) override;
    YxXMLRPCHandler* registerRPCHandler(uint8_t accountId, uint16_t contentId, YxXMLRPCHandler* handler) override;
    void unregisterRPCHandler(uint8_t accountId, uint16_t contentId) override;

    bool isPendingXMLRequest(uint32_t taskId) const { return byTask_.count(taskId) != 0; }
    YxXMLPendingRequestState* getPendingXMLRequestState(uint32_t taskId) const;
    // False when the old id is unknown; else the state moves to the new id.
    bool updatePendingXMLRequestTaskId(uint32_t oldTaskId, uint32_t newTaskId);
    size_t pendingRequestCount() const { return pending_.size(); }

protected:
    // A connection that still owns a pending request is kept until its answer has gone.
    bool keepsDeadConnection(const YxAsyncDeviceConnection* connection) const override;

private:
    static uint32_t handlerKey(uint8_t accountId, uint16_t contentId)
    {
        return uint32_t{accountId} * 65536u + contentId;
    }
    bool ownsState(const YxXMLPendingRequestState* state) const;
    void finishRequest(YxXMLPendingRequestState* state, uint32_t taskId);

    std::unordered_map<uint32_t, YxXMLRPCHandler*> handlers_;
    std::vector<std::unique_ptr<YxXMLPendingRequestState>> pending_;
    std::unordered_map<uint32_t, YxXMLPendingRequestState*> byTask_;
    int32_t eventCounter_ = 0;
};
