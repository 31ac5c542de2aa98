#include "yx/ipc/ipc_dispatcher.h"

#include <algorithm>

#include "yx/accounts/client_task.h"
#include "ipc_logs.h"
#include "yx/base/logger.h"
#include "yx/core/client_context.h"
#include "yx/ipc/server_adapter.h"

namespace {

YxError busy() { return YxError(yx::ipc::kErrorFailed, yx::ipc::kBusy, YxString(u"the dispatch queue is full")); }

}  // namespace

bool yx::ipc::isPending(const YxError& error)
{
    return !error.isNull() && error.getCode() == 0 && error.getResult() == kQueued;
}

YxDeviceIPCDispatcher::~YxDeviceIPCDispatcher()
{
    for (YxDeviceIPCAdapter* adapter : adapters_)
        delete adapter;
}

void YxDeviceIPCDispatcher::removeAdapter(YxDeviceIPCAdapter* adapter)
{
    const auto at = std::find(adapters_.begin(), adapters_.end(), adapter);
    if (at != adapters_.end())
        adapters_.erase(at);
}

bool YxDeviceIPCDispatcher::enumAdapter(uint32_t& index, YxDeviceIPCAdapter** adapter) const
{
    if (index >= adapters_.size()) {
        *adapter = nullptr;
        return false;
    }
    *adapter = adapters_[index++];
    return true;
}

YxDeviceIPCAdapter* YxDeviceIPCDispatcher::getAdapter(const YxString& name) const
{
    for (YxDeviceIPCAdapter* adapter : adapters_)
        if (adapter->getName().text() == name.text())
            return adapter;
    return nullptr;
}

bool YxDeviceIPCDispatcher::broadcastEvent(const YxString& adapterName, const char16_t* eventName, const YxObject& data)
{
    auto* server = dynamic_cast<YxDeviceIPCServerAdapter*>(getAdapter(adapterName));
    if (!server)
        return false;
    server->broadcastEvent(eventName, data);
    return true;
}

YxError YxDeviceIPCDispatcher::dispatchIPCPacket(const YxDeviceIPCPacket& packet, YxObject& result)
{
    using namespace yx::ipc;
    YxLogger* log = yx::ipc::coreLog();
    const YxObject command = packet.get(kKeyCommand);
    if (command.getType() != YX_TYPE_STRING) {
        if (log)
            log->warning("received ipc packet with no command name");
        return YxError(kErrorBadRequest, yx::kInvalidParameter, YxString(u"invalid packet - missing command name"));
    }
    const YxString text(command);
    const uint32_t dot = text.find(u'.');
    const YxString adapterName = dot == yx::kNpos ? text : text.substring(0, dot);
    const YxString function = dot == yx::kNpos ? YxString(u"") : text.substring(dot + 1, text.length() - dot - 1);
    if (log)
        log->debug(">>> dispatching ipc packet: %ws", text.c_str());
    YxError outcome = YxError::ok();
    YxDeviceIPCAdapter* adapter = getAdapter(adapterName);
    if (!adapter) {
        YxString description;
        description.format(u"No registered interface for function group '%ws'", adapterName.c_str());
        outcome = YxError(kErrorBadRequest, yx::kUnsupported, description);
    } else {
        switch (packet.getPacketType()) {
            case kRequest:
                adapter->setCurrentConnection(packet.getInt(kKeyConnection, 0));
                outcome = adapter->handleRequest(function, packet.get(kKeyData), result);
                adapter->setCurrentConnection(0);
                break;
            case kResponse:
                adapter->handleResponse(function, packet.getError(kKeyResult), packet.get(kKeyData),
                                        packet.getInt(kKeyId, 0), packet.getInt(kKeyToken, 0));
                break;
            case kEvent: adapter->handleEvent(function, packet.get(kKeyData)); break;
            default: outcome = YxError(kErrorBadRequest, yx::kInvalidParameter); break;
        }
    }
    if (log && log->isDebugEnabled())
        log->debug("<<< ipc packet dispatch completed. Returning err %ws", outcome.toString().c_str());
    return outcome;
}

void YxDeviceIPCDispatcher::dispatchAndComplete(const YxDeviceIPCPacket& packet,
                                                YxDeviceIPCDispatcherCompletionHandler* handler)
{
    YxObject result;
    const YxError error = dispatchIPCPacket(packet, result);
    handler->onIPCPacketDispatchComplete(packet, error, result);
}

YxResult YxDeviceIPCDispatcher::queuePacketForDispatch(const YxDeviceIPCPacket& packet,
                                                       YxDeviceIPCDispatcherCompletionHandler* handler)
{
    if (!queueing_) {
        dispatchAndComplete(packet, handler);
        return yx::kOk;
    }
    if (queue_.size() >= kMaxQueuedPackets) {
        handler->onIPCPacketDispatchComplete(packet, busy(), YxObject());
        return yx::kOk;
    }
    queue_.push_back({packet, handler});
    scheduleDrain();
    return yx::kOk;
}

void YxDeviceIPCDispatcher::scheduleDrain()
{
    if (!context_)
        return;
    const YxClientTask* task = context_->getTaskByType(Yx_TASK_PROCESS_QUEUED_IPC_PACKETS, YxObject());
    if (!task || (task->state != Yx_TASK_STATE_NONE && task->state != Yx_TASK_STATE_PENDING))
        context_->addLocalAsyncTask(Yx_TASK_PROCESS_QUEUED_IPC_PACKETS, YxObject(), 0, false);
}

void YxDeviceIPCDispatcher::dispatchQueuedPackets()
{
    for (size_t n = 0; n < kMaxPacketsPerDrain && !queue_.empty(); ++n) {
        const YxDeviceIPCDispatchQueueData entry = queue_.front();
        queue_.pop_front();
        dispatchAndComplete(entry.packet, entry.handler);
    }
    if (!queue_.empty())
        scheduleDrain();
}

void YxDeviceIPCDispatcher::forgetHandler(YxDeviceIPCDispatcherCompletionHandler* handler)
{
    queue_.erase(
        std::remove_if(queue_.begin(), queue_.end(),
                       [handler](const YxDeviceIPCDispatchQueueData& entry) { return entry.handler == handler; }),
        queue_.end());
}
