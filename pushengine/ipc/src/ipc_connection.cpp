#include "yx/ipc/ipc_connection.h"

#include <algorithm>
#include <unordered_map>

#include "ipc_logs.h"
#include "yx/base/logger.h"
#include "yx/base/xml.h"
#include "yx/core/client_context.h"
#include "yx/core/client_observer.h"

namespace {

constexpr int32_t kNotifyConnectionClosed = 29;
constexpr int32_t kKeyPassword = 15;
constexpr int32_t kKeyProvPassword = 0x10080F;
constexpr int32_t kKeySmtpPassword = 0x101008;
constexpr int32_t kKeyIspPassword = 0x101007;
constexpr int32_t kKeyIMPassword = 0x107425;
constexpr char16_t kMasked[] = u"*****";

// Handles are never reused, so a request that outlives its connection finds nothing.
std::unordered_map<int32_t, YxDeviceIPCConnection*>& liveConnections()
{
    static std::unordered_map<int32_t, YxDeviceIPCConnection*> connections;
    return connections;
}

int32_t nextHandle()
{
    static int32_t last = 0;
    last = last == INT32_MAX ? 1 : last + 1;
    return last;
}

int64_t numberAt(const YxIntArrayMap& map, int32_t key)
{
    const YxObject value = map.get(key);
    switch (value.getType()) {
        case YX_TYPE_SHORT: return YxShort(value).getValue();
        case YX_TYPE_INTEGER: return YxInteger(value).getValue();
        case YX_TYPE_LONG: return YxLong(value).getValue();
        default: return 0;
    }
}

// The account's and the connector's, the mail server's two and the instant-messaging login's.
bool isPasswordKey(int32_t key)
{
    return key == kKeyPassword || key == kKeyProvPassword || key == kKeySmtpPassword || key == kKeyIspPassword ||
           key == kKeyIMPassword;
}

// Whether a password string sits under the value at any depth of lists and int maps; with
// `mask`, every one is replaced by "*****" (without, the walk stops at the first).
bool visitPasswords(YxObject& value, uint32_t depth, bool mask)
{
    if (depth >= yx::kMaxNesting)
        return false;
    bool found = false;
    if (value.getType() == YX_TYPE_LIST) {
        YxObjectList list(value);
        for (uint32_t i = 0; i < list.getSize() && (mask || !found); ++i) {
            YxObject item = list.getAt(i);
            found = visitPasswords(item, depth + 1, mask) || found;
        }
    } else if (value.getType() == YX_TYPE_INT_ARRAY_MAP) {
        YxIntArrayMap map(value);
        for (int32_t i = 0; i < map.getCount() && (mask || !found); ++i) {
            YxObject item = map.getAt(i);
            if (isPasswordKey(map.getKeyAt(i)) && item.getType() == YX_TYPE_STRING) {
                found = true;
                if (mask)
                    map.putAt(i, YxString(kMasked));
            } else {
                found = visitPasswords(item, depth + 1, mask) || found;
            }
        }
    }
    return found;
}

YxDeviceIPCPacket maskedCopy(const YxDeviceIPCPacket& packet)
{
    YxObject copy = packet.deepClone();
    visitPasswords(copy, 0, true);
    return YxDeviceIPCPacket(copy);
}

}  // namespace

// ---- observer hub ----

void YxDeviceIPCConnectionObserver::onPacketSent(YxDeviceIPCConnection* connection, const YxDeviceIPCPacket& packet)
{
    for (YxDeviceIPCConnectionObserver* observer : observers_)
        observer->onPacketSent(connection, packet);
}

void YxDeviceIPCConnectionObserver::onPacketReceived(YxDeviceIPCConnection* connection, const YxDeviceIPCPacket& packet)
{
    for (YxDeviceIPCConnectionObserver* observer : observers_)
        observer->onPacketReceived(connection, packet);
}

void YxDeviceIPCConnectionObserver::onConnect(YxDeviceIPCConnection* connection)
{
    for (YxDeviceIPCConnectionObserver* observer : observers_)
        observer->onConnect(connection);
}

void YxDeviceIPCConnectionObserver::onDisconnect(YxDeviceIPCConnection* connection)
{
    for (YxDeviceIPCConnectionObserver* observer : observers_)
        observer->onDisconnect(connection);
}

void YxDeviceIPCConnectionObserver::removeObserver(YxDeviceIPCConnectionObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// ---- connection ----

YxDeviceIPCConnection::YxDeviceIPCConnection(YxAsyncSocket* socket, YxDeviceIPCDispatcher* dispatcher,
                                             YxDeviceIPCPacketSerializer* serializer, YxClientContext* context)
    : YxAsyncDeviceConnection(socket),
      dispatcher_(dispatcher),
      serializer_(serializer),
      logSerializer_(new YxXMLSerializer(false)),
      context_(context),
      filters_(context),
      handle_(nextHandle())
{
    serializer_->addRef();
    if (logSerializer_)
        logSerializer_->setKeyNameLookupInterface(this);
    liveConnections()[handle_] = this;
}

YxDeviceIPCConnection::~YxDeviceIPCConnection()
{
    liveConnections().erase(handle_);
    if (dispatcher_)
        dispatcher_->forgetHandler(this);
    serializer_->release();
}

YxDeviceIPCConnection* YxDeviceIPCConnection::fromHandle(int32_t handle)
{
    const auto found = liveConnections().find(handle);
    return found == liveConnections().end() ? nullptr : found->second;
}

YxResult YxDeviceIPCConnection::OnDataReceived()
{
    YxLogger* log = yx::ipc::coreLog();
    if (log)
        log->trace("YxDeviceIPCConnection::OnDataReceived");
    YxResult result = yx::kOk;
    while (result == yx::kOk && stream() && stream()->getAvailableBytes() > 0 && isConnected()) {
        YxDeviceIPCPacket packet{YxObject()};
        result = serializer_->readPacketFromStream(stream(), packet);
        if (result == yx::kOk) {
            result = processReceivedPacket(packet);
        } else if (serializer_->refusedStream()) {
            if (log)
                log->warning("refused a frame (0x%08x); closing the connection", result);
            closeConnection();
        }
    }
    if (log)
        log->fineTrace("YxDeviceIPCConnection::OnDataReceived [exit]");
    return result;
}

YxResult YxDeviceIPCConnection::processReceivedPacket(YxDeviceIPCPacket& packet)
{
    if (YxLogger* log = yx::ipc::coreLog())
        log->trace("YxDeviceIPCConnection::processReceivedPacket");
    if (packet.getPacketType() == yx::ipc::kRequest)
        packet.putInt(yx::ipc::kKeyConnection, handle_);
    logPacket(yx::log::kTrace, "ipc.core", packet);
    onPacketReceived(this, packet);
    return dispatcher_->queuePacketForDispatch(packet, this);
}

void YxDeviceIPCConnection::onIPCPacketDispatchComplete(const YxDeviceIPCPacket& packet, const YxError& error,
                                                        const YxObject& result)
{
    using namespace yx::ipc;
    if (packet.getPacketType() != kRequest)
        return;
    YxDeviceIPCPacket response;
    response.put(kKeyCommand, packet.getCommandName());
    response.putInt(kKeyType, kResponse);
    for (int32_t key : {kKeyId, kKeyToken, kKeyEcho})
        if (packet.get(key).getType() == YX_TYPE_INTEGER)
            response.put(key, packet.get(key));
    if (isPending(error)) {
        pending_.put(error.getNestedError().isNull() ? 0 : error.getNestedError().getCode(), response);
        return;
    }
    const YxResult sent = sendResponse(response, error.isNull() ? YxError::ok() : error, result);
    if (yx::failed(sent))
        if (YxLogger* log = yx::ipc::coreLog())
            log->debug("failed to send response pakcet. Err=%d", sent);
}

YxResult YxDeviceIPCConnection::updatePendingResponsePacket(uint32_t taskId, const YxError& error, const YxObject& data)
{
    const YxObject taken = pending_.remove(static_cast<int32_t>(taskId));
    const YxError outcome = error.isNull() ? YxError::ok() : error;
    if (yx::ipc::isPending(outcome)) {
        if (!taken.isNull())
            pending_.put(outcome.getNestedError().isNull() ? 0 : outcome.getNestedError().getCode(), taken);
        return yx::kOk;
    }
    if (taken.isNull())
        return yx::kNotFound;
    YxDeviceIPCPacket response(taken);
    return sendResponse(response, outcome, data);
}

YxResult YxDeviceIPCConnection::sendResponse(YxDeviceIPCPacket& response, const YxError& outcome, const YxObject& data)
{
    response.setPacketResult(outcome);
    response.setPacketData(data);
    const YxResult sent = sendPacket(response);
    if (!serializer_->refusedAsTooLarge())
        return sent;
    if (YxLogger* log = yx::ipc::coreLog())
        log->warning("%ws: the answer is past one packet; answering Busy", response.getCommandName().c_str());
    response.setPacketResult(
        YxError(yx::ipc::kErrorFailed, yx::ipc::kBusy, YxString(u"the answer would not fit one packet: ask for less")));
    response.setPacketData(YxObject());
    return sendPacket(response);
}

YxResult YxDeviceIPCConnection::sendPacket(const YxDeviceIPCPacket& packet)
{
    const YxResult result = serializer_->writePacketToStream(packet, stream());
    // A packet refused as too large never went out: nobody hears of it.
    if (serializer_->refusedAsTooLarge())
        return result;
    if (packet.getPacketType() == yx::ipc::kResponse)
        logPacket(yx::log::kTrace, "ipc.core", packet);
    onPacketSent(this, packet);
    return result;
}

void YxDeviceIPCConnection::OnConnect(YxResult result)
{
    if (yx::succeeded(result))
        onConnect(this);
}

void YxDeviceIPCConnection::OnDisconnect()
{
    if (context_ && context_->getObserverManager())
        context_->getObserverManager()->handleClientNotification(kNotifyConnectionClosed, YxObject());
    onDisconnect(this);
}

YxString YxDeviceIPCConnection::getEventSignature(const YxDeviceIPCPacket& packet)
{
    using namespace yx::ipc;
    const YxString command = packet.getCommandName();
    const YxIntArrayMap data(packet.get(kKeyData).getType() == YX_TYPE_INT_ARRAY_MAP ? packet.get(kKeyData)
                                                                                     : YxObject());
    // A name memory refused is null: such a packet has no signature, and no filter names it.
    const std::u16string text(command.isNull() ? u"" : command.c_str());
    const auto endsWith = [&](const std::u16string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    const auto n = [&](int32_t key) { return static_cast<int>(numberAt(data, key)); };
    YxString signature(u"");
    if (endsWith(u"ClientNotification"))
        signature.format(u"%hs.%hs/%d", "Event", "ClientNotification", n(kKeyNotifEvtType));
    else if (endsWith(u"DataChange"))
        signature.format(u"%hs.%hs/%d/%d/%d", "Event", "DataChange", n(kKeyDcType),
                         static_cast<int16_t>(n(kKeyDcAccountId)), static_cast<int16_t>(n(kKeyDcContentId)));
    else if (endsWith(u"Connect"))
        signature.format(u"%hs.%hs/%d", "Event", "Connect", n(kKeyConnEvtCode));
    else if (endsWith(u"DownloadProgress"))
        signature.format(u"%hs.%hs/%d/%d/%d", "Event", "DownloadProgress", n(kKeyDiStatus), n(kKeyDiAccountId) & 0xFF,
                         n(kKeyDiContentId) & 0xFFFF);
    else if (text.rfind(u"Event.IM", 0) == 0)
        signature.format(u"%ws/%d", command.c_str(), static_cast<int16_t>(n(kKeyDcAccountId)));
    return signature;
}

namespace {

// The requests whose password travels as a bare argument, not under a password key.
struct PositionalPassword {
    const char16_t* command;
    uint32_t index;
};
constexpr PositionalPassword kPositionalPasswords[] = {
    {u"Provision.UpdatePassword", 1},
    {u"Provision.LookupIspConfiguration", 2},
};

}  // namespace

YxDeviceIPCPacket YxDeviceIPCConnection::logSafeCopy(const YxDeviceIPCPacket& packet)
{
    const std::u16string command(packet.getPacketType() == yx::ipc::kRequest ? packet.getCommandName().c_str() : u"");
    for (const PositionalPassword& bare : kPositionalPasswords) {
        if (command != bare.command)
            continue;
        YxDeviceIPCPacket copy(packet.deepClone());
        YxObjectList params(copy.get(yx::ipc::kKeyData));
        if (params.getType() == YX_TYPE_LIST && params.getSize() > bare.index &&
            params.getAt(bare.index).getType() == YX_TYPE_STRING)
            params.setAt(bare.index, YxString(kMasked));
        return copy;
    }
    // Every packet is masked wherever a password key holds a text: the account requests, the
    // IM login information a client sets, an answer that carries back what it was given or a
    // stored password. Copied only when one is there.
    YxObject whole = packet;
    return visitPasswords(whole, 0, false) ? maskedCopy(packet) : packet;
}

void YxDeviceIPCConnection::logPacket(int32_t level, const char* logger, const YxDeviceIPCPacket& packet)
{
    YxLogger* root = YxLogger::getRootLogger();
    if (!root || !root->isLevelEnabled(static_cast<YxLogLevel>(level)))
        return;
    logXML(level, logger, logSafeCopy(packet));
}

void YxDeviceIPCConnection::logXML(int32_t level, const char* logger, const YxObject& value)
{
    const std::unique_ptr<YxXMLElement> tree(logSerializer_ ? logSerializer_->yxobjectToXMLElement(value) : nullptr);
    if (!tree) {
        if (YxLogger* core = yx::ipc::coreLog())
            core->error("*** error: could not deserialize packet");
        return;
    }
    YxResult result = yx::kOk;
    const YxString text = tree->toYxString(&result, 0, 0, false);
    YxLogger* log = YxLogger::getLogger(logger);
    if (!log)
        return;
    switch (level) {
        case yx::log::kError: log->error("\r\n%ws\r\n\r\n", text.c_str()); break;
        case yx::log::kInfo: log->info("\r\n%ws\r\n\r\n", text.c_str()); break;
        case yx::log::kDebug: log->debug("\r\n%ws\r\n\r\n", text.c_str()); break;
        case yx::log::kFineTrace: log->fineTrace("\r\n%ws\r\n\r\n", text.c_str()); break;
        default: log->trace("\r\n%ws\r\n\r\n", text.c_str()); break;
    }
}
