// The XML API server's connection as a client reaches it: the input is the bytes a client
// sends, documents each ended by a zero byte. A server over scripted sockets takes them on
// its first accepted connection (a second one only hears its events); the documents are
// checked, dispatched to a scripted handler that answers, refuses, queues or holds them, and
// answered by the response writer with their tokens. The bytes are read twice, by a new
// server each time: in one read while every send goes out, then in reads of a few bytes while
// the second connection's sends fail and, at the end, the client leaves before the held
// requests are answered. A crash or sanitizer report is the finding, and so (abort) is a
// written document that does not read back as what was written, answers that depend on how
// the bytes were cut, or a request state left behind once its answer went.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "yx/base/async_socket.h"
#include "yx/base/streams.h"
#include "yx/base/string_encoding.h"
#include "yx/base/xml.h"
#include "yx/ipc/xml_async_device_server.h"

namespace {

constexpr size_t kXmlApiMaxInput = 1u << 16;

void MustHold(bool holds)
{
    if (!holds)
        std::abort();
}

std::u16string textOf(const YxString& text) { return text.isNull() ? std::u16string() : std::u16string(text.c_str()); }

// A connected stream socket whose sends complete at once, into `sent`, or fail when told; the
// peer's bytes arrive through deliver().
class ScriptedSocket : public YxAsyncSocket {
public:
    explicit ScriptedSocket(bool failing) : failing_(failing) {}
    YxResult bind(const YxSockAddr&) override { return yx::kFailed; }
    YxResult connect(const YxSockAddr&) override { return yx::kFailed; }
    YxResult send(const unsigned char* data, uint32_t length) override
    {
        if (!connected_ || failing_)
            return yx::kFailed;
        sent.append(reinterpret_cast<const char*>(data), length);
        if (listener_)
            listener_->dataSent(this, yx::kOk);
        return yx::kOk;
    }
    YxResult close(bool) override
    {
        connected_ = false;
        return yx::kOk;
    }
    YxResult getSocketAddress(YxSockAddr&) override { return yx::kFailed; }
    YxResult getSocketPeerAddress(YxSockAddr&) override { return yx::kFailed; }
    YxResult listen(const YxSockAddr&, int) override { return yx::kFailed; }
    YxResult accept() override { return yx::kFailed; }
    bool isConnected() override { return connected_; }

    void deliver(const uint8_t* data, size_t size)
    {
        if (connected_ && listener_)
            listener_->dataReceived(this, yx::kOk, data, static_cast<uint32_t>(size));
    }
    // The client goes away, as the network tells it.
    void leave()
    {
        connected_ = false;
        if (listener_)
            listener_->closeIssued(this, yx::kOk);
    }

    std::string sent;

private:
    bool connected_ = true;
    bool failing_;
};

// Commands 1 answered with an element of its own, 7 queued under task 150 and finished, 8
// refused, 9 held until the end; any other answered with the request's own element. An event
// goes back to every connection as event 42, with the event's element.
class ScriptedHandler : public YxXMLRPCHandler {
public:
    explicit ScriptedHandler(YxXMLAsyncDeviceServer* server) : server_(server) {}

    YxResult requestReceived(uint8_t accountId, uint16_t contentId, uint32_t command, YxXMLPendingRequestState* state,
                             YxXMLElement* element) override
    {
        switch (command) {
            case 1: {
                YxXMLElement answer{YxString(u"answer")};
                answer.setText(YxString(u"a < b & c"));
                return server_->sendResponse(accountId, contentId, command, yx::kOk, 0, state, &answer);
            }
            case 7:
                server_->sendResponse(accountId, contentId, command, YxXMLAsyncDeviceServer::kQueued, 150, state,
                                      nullptr);
                server_->sendResponse(accountId, contentId, command, yx::kOk, 150, nullptr, nullptr);
                // Finished: a later answer under the task finds no state.
                MustHold(server_->sendResponse(accountId, contentId, command, yx::kOk, 150, nullptr, nullptr) ==
                         yx::kInvalidParameter);
                return yx::kOk;
            case 8: return yx::kFailed;
            case 9: held_.push_back({accountId, contentId, command, state}); return yx::kOk;
            default: return server_->sendResponse(accountId, contentId, command, yx::kOk, 0, state, element);
        }
    }
    YxResult eventReceived(uint8_t accountId, uint16_t contentId, uint32_t, YxXMLElement* element) override
    {
        server_->sendEvent(accountId, contentId, 42, element);
        return yx::kOk;
    }

    // Every held request answered; each answer is taken, whether its client is still there.
    void answerHeld()
    {
        for (const Held& held : held_)
            MustHold(server_->sendResponse(held.accountId, held.contentId, held.command, yx::kOk, 0, held.state,
                                           nullptr) == yx::kOk);
        held_.clear();
    }
    size_t heldCount() const { return held_.size(); }

private:
    struct Held {
        uint8_t accountId;
        uint16_t contentId;
        uint32_t command;
        YxXMLPendingRequestState* state;
    };
    YxXMLAsyncDeviceServer* server_;
    std::vector<Held> held_;
};

// Each written document (declaration, element, zero byte) reads back as the element that was
// written: its name and every attribute's value as it was held, the token among them.
class CheckedConnection : public YxXMLServerAsyncDeviceConnection {
public:
    CheckedConnection(ScriptedSocket* socket, YxXMLAsyncDeviceServer* server)
        : YxXMLServerAsyncDeviceConnection(socket, server, nullptr), socket_(socket)
    {}
    YxResult sendData(YxXMLElement* element) override
    {
        const size_t before = socket_->sent.size();
        const YxResult result = YxXMLServerAsyncDeviceConnection::sendData(element);
        if (element && socket_->sent.size() > before)
            mustReadBack(socket_->sent.substr(before), *element);
        return result;
    }

private:
    static void mustReadBack(const std::string& written, const YxXMLElement& element)
    {
        MustHold(written.size() > 1 && written.back() == 0 && written.find('\0') == written.size() - 1);
        YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(written.data()),
                                     static_cast<uint32_t>(written.size() - 1));
        YxUTF8StringEncoding utf8;
        YxXMLParser parser(&in, &utf8, false, false, false);
        const YxXMLElement* read = *parser.getErrorDescription() == 0 ? parser.getRootElement() : nullptr;
        MustHold(read && textOf(read->getName()) == textOf(element.getName()));
        const YxObjectList names = element.getAttributeNames();
        MustHold(read->getAttributeNames().getSize() == names.getSize());
        for (uint32_t i = 0; i < names.getSize(); ++i) {
            const YxString name(names.getAt(i));
            MustHold(read->hasAttribute(name.c_str()) && textOf(read->getAttributeString(name.c_str())) ==
                                                             textOf(element.getAttributeString(name.c_str())));
        }
    }

    ScriptedSocket* socket_;
};

class ScriptedServer : public YxXMLAsyncDeviceServer {
public:
    ScriptedServer() : YxXMLAsyncDeviceServer(nullptr, 0) {}
    YxAsyncDeviceConnection* CreateConnectionContext(YxAsyncSocket* socket) override
    {
        return new CheckedConnection(static_cast<ScriptedSocket*>(socket), this);
    }
    // A client connects over a socket the server then owns.
    ScriptedSocket* connect(bool failing)
    {
        auto* socket = new ScriptedSocket(failing);
        acceptCompleted(nullptr, yx::kOk, socket);
        return socket;
    }
};

// What the first connection was sent while the input was read; `chunk` 0 is one read.
std::string Serve(const uint8_t* data, size_t size, size_t chunk)
{
    const bool leaving = chunk != 0;
    ScriptedServer server;
    ScriptedHandler handler(&server);
    for (const uint16_t contentId : {5, 6})
        server.registerRPCHandler(1, contentId, &handler);
    server.registerRPCHandler(0, 5, &handler);
    ScriptedSocket* client = server.connect(false);
    server.connect(leaving);
    if (chunk == 0)
        client->deliver(data, size);
    for (size_t at = 0; chunk != 0 && at < size; at += chunk)
        client->deliver(data + at, std::min(chunk, size - at));
    std::string answers = client->sent;
    MustHold(server.pendingRequestCount() == handler.heldCount());
    if (leaving) {
        client->leave();
        server.cleanupDeadConnections();
    }
    handler.answerHeld();
    MustHold(server.pendingRequestCount() == 0);
    server.cleanupDeadConnections();
    return answers;
}

}  // namespace

int FuzzXmlApiConnection(const uint8_t* data, size_t size)
{
    if (size > kXmlApiMaxInput)
        return 0;
    const size_t chunk = 1 + size % 7;
    MustHold(Serve(data, size, 0) == Serve(data, size, chunk));
    return 0;
}
