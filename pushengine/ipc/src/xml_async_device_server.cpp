// The XML API server: reading a client's documents, dispatching them to the handlers of their
// account and content, the pending requests' states and the responses and events it writes.
#include "yx/ipc/xml_async_device_server.h"

#include <algorithm>

#include "yx/accounts/client_task.h"
#include "yx/base/logger.h"
#include "yx/base/streams.h"
#include "yx/base/string_encoding.h"
#include "yx/core/client_context.h"
#include "yx/ipc/ipc_packet.h"

namespace {

YxLogger* xmlIpcLog() { return YxLogger::getLogger("sdapi.xmlipc"); }

constexpr int32_t kConnectedNotification = 28;
constexpr int32_t kDisconnectedNotification = 29;
constexpr int32_t kAnswerInvalidData = 5001;
constexpr int32_t kAnswerFailed = 5002;
constexpr int32_t kAnswerInvalidTarget = 5003;
constexpr char kLatinDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

// The text of an element for the trace log.
YxString shown(const YxXMLElement* element)
{
    YxResult result = yx::kOk;
    return element ? element->toYxString(&result, 0, 0, false) : YxString(u"");
}

// An attribute written as a decimal number within [least, most]: a client's digits past the
// range would otherwise wrap into another account, content or command.
bool numberAttribute(const YxXMLElement* element, const char16_t* name, int64_t least, int64_t most, int64_t& value)
{
    const char16_t* text = element ? element->getAttribute(name) : nullptr;
    if (!text)
        return false;
    const bool negative = *text == u'-';
    if (negative)
        ++text;
    int64_t magnitude = 0;
    int digits = 0;
    for (; *text; ++text, ++digits) {
        if (*text < u'0' || *text > u'9' || digits == 12)  // twelve digits pass every bound here
            return false;
        magnitude = magnitude * 10 + (*text - u'0');
    }
    value = negative ? -magnitude : magnitude;
    return digits > 0 && value >= least && value <= most;
}

// An integer attribute, `absent` when there is none or it is no 32-bit number.
int32_t attributeOr(const YxXMLElement* element, const char16_t* name, int32_t absent)
{
    int64_t value = 0;
    return numberAttribute(element, name, INT32_MIN, INT32_MAX, value) ? static_cast<int32_t>(value) : absent;
}

// Whether the element's name is `name` (ASCII), with or without regard to case.
bool named(const YxXMLElement* element, const char16_t* name, bool ignoreCase)
{
    const YxString text = element->getName();
    if (text.isNull())
        return false;
    const char16_t* at = text.c_str();
    auto folded = [ignoreCase](char16_t c) { return ignoreCase && c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
    for (; *at && *name; ++at, ++name)
        if (folded(*at) != folded(*name))
            return false;
    return *at == 0 && *name == 0;
}

}  // namespace

// ---- documents ----

YxXMLAPIResponse::YxXMLAPIResponse(int32_t cid, int32_t cmd, int32_t rc) : YxXMLDocument(YxString(u"root"))
{
    if (YxXMLElement* resp = getRootElement() ? getRootElement()->addChild(YxString(u"resp")) : nullptr) {
        resp->addAttributeInt(YxString(u"cid"), cid, true);
        resp->addAttributeInt(YxString(u"cmd"), cmd, true);
        resp->addAttributeInt(YxString(u"rc"), rc, true);
        resp->addAttribute(YxString(u"ver"), YxString(u"1.0"), false, true);
    }
}

YxXMLElement* YxXMLAPIResponse::getResponseElement() const
{
    return getRootElement() ? getRootElement()->getChild(u"resp", false) : nullptr;
}

YxXMLAPIRequest::YxXMLAPIRequest(int32_t cid, int32_t cmd) : YxXMLDocument(YxString(u"root"))
{
    if (YxXMLElement* req = getRootElement() ? getRootElement()->addChild(YxString(u"req")) : nullptr) {
        req->addAttributeInt(YxString(u"cid"), cid, true);
        req->addAttributeInt(YxString(u"cmd"), cmd, true);
        req->addAttribute(YxString(u"ver"), YxString(u"1.0"), false, true);
    }
}

YxXMLElement* YxXMLAPIRequest::getRequestElement() const
{
    return getRootElement() ? getRootElement()->getChild(u"req", false) : nullptr;
}

// ---- connection ----

YxXMLServerAsyncDeviceConnection::YxXMLServerAsyncDeviceConnection(YxAsyncSocket* socket,
                                                                   YxXMLAsyncDeviceServer* server,
                                                                   YxClientContext* context)
    : YxXMLAsyncDeviceConnection(socket), server_(server), context_(context)
{}

void YxXMLServerAsyncDeviceConnection::OnConnect(YxResult result)
{
    if (yx::succeeded(result) && context_)
        context_->notifyObservers(kConnectedNotification, YxObject());
}

void YxXMLServerAsyncDeviceConnection::OnDisconnect()
{
    if (context_)
        context_->notifyObservers(kDisconnectedNotification, YxObject());
}

int32_t YxXMLServerAsyncDeviceConnection::errorAnswerCode(YxResult result)
{
    if (result == YxXMLAsyncDeviceServer::kInvalidData)
        return kAnswerInvalidData;
    if (result == yx::kInvalidParameter || result == YxXMLAsyncDeviceServer::kNoHandler)
        return kAnswerInvalidTarget;
    return kAnswerFailed;
}

bool YxXMLServerAsyncDeviceConnection::isXMLValidRequest(const YxXMLElement* root) const
{
    YxLogger* log = xmlIpcLog();
    if (!named(root, u"req", true) && !named(root, u"evt", true)) {
        if (log)
            log->error(
                "YxXMLServerAsyncDeviceConnection::isXMLValidRequest: Request XML element tag not \"req\" nor "
                "\"evt\"");
        return false;
    }
    if (!root->hasAttribute(u"cid") || !root->hasAttribute(u"cmd")) {
        if (log)
            log->error(
                "YxXMLServerAsyncDeviceConnection::isXMLValidRequest: Content ID or command not found in "
                "request XML");
        return false;
    }
    int64_t cid = 0, cmd = 0, iid = 0;
    if (!numberAttribute(root, u"cid", 0, UINT16_MAX, cid) || !numberAttribute(root, u"cmd", 0, INT32_MAX, cmd) ||
        (root->hasAttribute(u"iid") && !numberAttribute(root, u"iid", 0, UINT8_MAX, iid))) {
        if (log)
            log->error("YxXMLServerAsyncDeviceConnection::isXMLValidRequest: Invalid content ID or command: %d/%d",
                       attributeOr(root, u"cid", -1), attributeOr(root, u"cmd", -1));
        return false;
    }
    return true;
}

YxResult YxXMLServerAsyncDeviceConnection::OnCommandReceived(YxInputStream* stream)
{
    YxLogger* log = xmlIpcLog();
    if (log)
        log->debug("YxXMLServerAsyncDeviceConnection::OnCommandReceived - connection object %08x, stream len=%d", this,
                   static_cast<int>(stream->getAvailableBytes()));
    // The framing already holds a document to a packet's bytes; the parser holds what it makes
    // to a packet's nodes and refuses every "<!" declaration, so no DTD is read and no entity
    // of the peer's expanded.
    YxUTF8StringEncoding utf8;
    YxXMLParser parser(stream, &utf8, false, false, false, yx::ipc::kMaxPacketNodes);
    YxXMLElement* root = *parser.getErrorDescription() == 0 ? parser.getRootElement() : nullptr;
    YxResult result = YxXMLAsyncDeviceServer::kInvalidData;
    if (!root) {
        if (log)
            log->error("YxXMLServerAsyncDeviceConnection::OnCommandReceived: NULL XML root element");
    } else if (isXMLValidRequest(root)) {
        result = server_->dataReceived(this, root);
    }
    if (result == yx::kOk)
        return yx::kOk;
    YxXMLAPIResponse answer(attributeOr(root, u"cid", 0), attributeOr(root, u"cmd", 0), errorAnswerCode(result));
    YxXMLElement* resp = answer.getResponseElement();
    const YxString token = root ? root->getAttributeString(u"tkn") : YxString();
    // Stored plain, as every token is: the writer escapes each attribute value once.
    if (resp && !token.isNull() && token.length() > 0)
        resp->addAttribute(YxString(u"tkn"), token, false, true);
    if (resp)
        sendData(resp);
    return yx::kOk;
}

YxResult YxXMLServerAsyncDeviceConnection::sendData(YxXMLElement* element)
{
    if (!isConnected() || !stream() || !element)
        return yx::kOk;
    YxLogger* log = xmlIpcLog();
    if (log && log->isTraceEnabled())
        log->trace("sending xml on connection object %08x:\r\n%ws", this, shown(element).c_str());
    YxUTF8StringEncoding utf8;
    const unsigned char end = 0;
    YxResult result =
        stream()->write(reinterpret_cast<const unsigned char*>(kLatinDeclaration), sizeof kLatinDeclaration - 1);
    if (yx::succeeded(result))
        result = YxXMLStreamWriter::writeDataToStream(element, stream(), &utf8, 0, 0, false);
    if (yx::succeeded(result))
        result = stream()->write(&end, 1);
    const YxResult flushed = stream()->flush();
    return yx::succeeded(result) ? flushed : result;
}

// ---- server ----

YxXMLAsyncDeviceServer::YxXMLAsyncDeviceServer(YxClientContext* context, uint16_t port)
    : YxAsyncDeviceServer(port, context, YxString())
{}

// The states go before the connections they name.
YxXMLAsyncDeviceServer::~YxXMLAsyncDeviceServer()
{
    byTask_.clear();
    pending_.clear();
}

YxAsyncDeviceConnection* YxXMLAsyncDeviceServer::CreateConnectionContext(YxAsyncSocket* socket)
{
    return new YxXMLServerAsyncDeviceConnection(socket, this, getClientContext());
}

void YxXMLAsyncDeviceServer::handleSocketError(YxResult)
{
    YxClientContext* context = getClientContext();
    if (context && !context->getTaskByType(Yx_TASK_START_ASYNC_SERVER, Yx_TASK_STATE_NONE))
        context->addLocalAsyncTask(Yx_TASK_START_ASYNC_SERVER, YxObject(), YxClientContext::kAsyncServerRetryMillis,
                                   false);
}

void YxXMLAsyncDeviceServer::cleanupDeadConnections() { YxAsyncDeviceServer::cleanupDeadConnections(); }

bool YxXMLAsyncDeviceServer::keepsDeadConnection(const YxAsyncDeviceConnection* connection) const
{
    return std::any_of(pending_.begin(), pending_.end(),
                       [connection](const auto& state) { return state->record.connection == connection; });
}

YxResult YxXMLAsyncDeviceServer::dataReceived(YxXMLServerAsyncDeviceConnection* connection, YxXMLElement* element)
{
    YxLogger* log = xmlIpcLog();
    if (log) {
        log->debug("YxXMLServerAsyncDeviceConnection::dataReceived - connection object %08x", connection);
        if (log->isTraceEnabled())
            log->trace("received xml request:\r\n%ws", shown(element).c_str());
    }
    const bool request = named(element, u"req", false);
    if (!request && !named(element, u"evt", false)) {
        if (log)
            log->warning("Received unknown XML element '%ws', ignoring", element->getName().c_str());
        return kInvalidData;
    }
    const auto accountId = static_cast<uint8_t>(attributeOr(element, u"iid", 0));
    const auto contentId = static_cast<uint16_t>(attributeOr(element, u"cid", 0));
    const auto command = static_cast<uint32_t>(attributeOr(element, u"cmd", 0));
    const auto found = handlers_.find(handlerKey(accountId, contentId));
    if (found == handlers_.end()) {
        if (log)
            log->warning(
                "Received request for account id %d, content id %d and command id %d but no handler was "
                "registered",
                accountId, contentId, static_cast<int>(command));
        return kNoHandler;
    }
    YxResult result = yx::kOk;
    if (request) {
        pending_.push_back(std::make_unique<YxXMLPendingRequestState>(connection, element->getAttributeString(u"tkn"),
                                                                      static_cast<uint16_t>(command)));
        YxXMLPendingRequestState* state = pending_.back().get();
        result = found->second->requestReceived(accountId, contentId, command, state, element);
        // Refused at once, the request is answered by its connection: its state would wait for
        // a response that never comes (and keep a closed connection with it).
        if (result != yx::kOk && ownsState(state))
            finishRequest(state, 0);
    } else {
        result = found->second->eventReceived(accountId, contentId, command, element);
    }
    if (log)
        log->debug("YxXMLAsyncDeviceServer::dataReceived - returning %d", result);
    return result;
}

bool YxXMLAsyncDeviceServer::ownsState(const YxXMLPendingRequestState* state) const
{
    return state &&
           std::any_of(pending_.begin(), pending_.end(), [state](const auto& held) { return held.get() == state; });
}

void YxXMLAsyncDeviceServer::finishRequest(YxXMLPendingRequestState* state, uint32_t taskId)
{
    if (taskId >= kFirstTaskId)
        byTask_.erase(taskId);
    for (auto at = byTask_.begin(); at != byTask_.end();)
        at = at->second == state ? byTask_.erase(at) : std::next(at);
    pending_.erase(
        std::remove_if(pending_.begin(), pending_.end(), [state](const auto& held) { return held.get() == state; }),
        pending_.end());
}

YxXMLPendingRequestState* YxXMLAsyncDeviceServer::getPendingXMLRequestState(uint32_t taskId) const
{
    const auto found = byTask_.find(taskId);
    return found == byTask_.end() ? nullptr : found->second;
}

bool YxXMLAsyncDeviceServer::updatePendingXMLRequestTaskId(uint32_t oldTaskId, uint32_t newTaskId)
{
    const auto found = byTask_.find(oldTaskId);
    if (found == byTask_.end())
        return false;
    YxXMLPendingRequestState* state = found->second;
    byTask_.erase(found);
    byTask_[newTaskId] = state;
    return true;
}

YxResult YxXMLAsyncDeviceServer::sendResponse(uint8_t accountId, uint16_t contentId, uint32_t command, YxResult result,
                                              uint32_t taskId, YxXMLPendingRequestState* state, YxXMLElement* element)
{
    const bool hasTask = taskId >= kFirstTaskId;
    if (!state && hasTask)
        state = getPendingXMLRequestState(taskId);
    if (!ownsState(state))
        return yx::kInvalidParameter;
    if (result == kQueued && hasTask)
        byTask_[taskId] = state;
    std::unique_ptr<YxXMLElement> own;
    if (!element)
        element = (own = std::make_unique<YxXMLElement>(YxString(u"resp"))).get();
    element->setName(YxString(u"resp"));
    if (accountId != 0)
        element->addAttributeUint(YxString(u"iid"), accountId, true);
    if (contentId != 0)
        element->addAttributeUint(YxString(u"cid"), contentId, true);
    element->addAttributeUint(YxString(u"cmd"), command, true);
    element->addAttributeInt(YxString(u"rc"), static_cast<int32_t>(result), true);
    if (hasTask)
        element->addAttributeUint(YxString(u"tid"), taskId, true);
    const YxString& token = state->record.token;
    if (!token.isNull() && token.length() > 0)
        element->addAttribute(YxString(u"tkn"), token, false, true);
    const YxResult sent = state->record.connection->sendData(element);
    if (result != kQueued)
        finishRequest(state, taskId);
    if (YxLogger* log = xmlIpcLog())
        log->debug("YxXMLAsyncDeviceServer::sendResponse - returning %d", sent);
    return sent;
}

YxResult YxXMLAsyncDeviceServer::sendEvent(uint8_t accountId, uint16_t contentId, uint32_t eventId,
                                           YxXMLElement* element)
{
    YxLogger* log = xmlIpcLog();
    if (log)
        log->debug("YxXMLAsyncDeviceServer::sendEvent() - enter");
    std::unique_ptr<YxXMLElement> own;
    if (!element)
        element = (own = std::make_unique<YxXMLElement>(YxString(u"evt"))).get();
    element->setName(YxString(u"evt"));
    element->addAttributeUint(YxString(u"iid"), accountId, true);
    element->addAttributeUint(YxString(u"cid"), contentId, true);
    element->addAttributeUint(YxString(u"eid"), eventId, true);
    element->addAttributeInt(YxString(u"tkn"), ++eventCounter_, true);
    if (log && log->isTraceEnabled())
        log->trace("broadcasting xml event:\r\n%ws", shown(element).c_str());
    YxResult result = kNoConnection;
    int sent = 0;
    bool firstSucceeded = false, mixed = false;
    for (YxAsyncDeviceConnection* connection : connections()) {
        auto* xml = dynamic_cast<YxXMLServerAsyncDeviceConnection*>(connection);
        if (!xml || !xml->isConnected())
            continue;
        const YxResult one = xml->sendData(element);
        if (sent++ == 0) {
            result = one;
            firstSucceeded = yx::succeeded(one);
        } else if (!mixed && yx::succeeded(one) == firstSucceeded) {
            result = one;
        } else {
            mixed = true;
            result = kPartialSuccess;
        }
    }
    if (log)
        log->debug("YxXMLAsyncDeviceServer::sendEvent() - sent event to %d connection", sent);
    return result;
}

YxXMLRPCHandler* YxXMLAsyncDeviceServer::registerRPCHandler(uint8_t accountId, uint16_t contentId,
                                                            YxXMLRPCHandler* handler)
{
    const uint32_t key = handlerKey(accountId, contentId);
    const auto held = handlers_.find(key);
    YxXMLRPCHandler* previous = held == handlers_.end() ? nullptr : held->second;
    // No handler removes the target: a request for it is then answered as one without.
    if (!handler)
        handlers_.erase(key);
    else
        handlers_[key] = handler;
    return previous;
}

void YxXMLAsyncDeviceServer::unregisterRPCHandler(uint8_t accountId, uint16_t contentId)
{
    handlers_.erase(handlerKey(accountId, contentId));
}
