// Finds the adapter a packet names, calls it, and hands the outcome to a completion handler.
#pragma once

#include <deque>
#include <vector>

#include "yx/core/ipc_services.h"
#include "yx/ipc/ipc_adapter.h"
#include "yx/ipc/ipc_packet.h"

class YxClientContext;

class YxDeviceIPCDispatcherCompletionHandler {
public:
    virtual ~YxDeviceIPCDispatcherCompletionHandler() = default;
    virtual void onIPCPacketDispatchComplete(const YxDeviceIPCPacket& packet, const YxError& error,
                                             const YxObject& result) = 0;
};

struct YxDeviceIPCDispatchQueueData {
    YxDeviceIPCPacket packet;
    YxDeviceIPCDispatcherCompletionHandler* handler;
};

class YxDeviceIPCDispatcher : public YxIPCDispatcherInterface {
public:
    // Past these a request is answered "Busy": a flood of packets waits in bounded memory, and
    // one drain cannot hold the engine's thread for ever.
    static constexpr size_t kMaxQueuedPackets = 256;
    static constexpr size_t kMaxPacketsPerDrain = 32;

    YxDeviceIPCDispatcher(YxClientContext* context, bool queueing) : context_(context), queueing_(queueing) {}
    ~YxDeviceIPCDispatcher() override;
    YxDeviceIPCDispatcher(const YxDeviceIPCDispatcher&) = delete;
    YxDeviceIPCDispatcher& operator=(const YxDeviceIPCDispatcher&) = delete;

    void addAdapter(YxDeviceIPCAdapter* adapter) { adapters_.push_back(adapter); }
    void removeAdapter(YxDeviceIPCAdapter* adapter);
    bool enumAdapter(uint32_t& index, YxDeviceIPCAdapter** adapter) const;
    YxDeviceIPCAdapter* getAdapter(const YxString& name) const;

    YxError dispatchIPCPacket(const YxDeviceIPCPacket& packet, YxObject& result);
    YxResult queuePacketForDispatch(const YxDeviceIPCPacket& packet, YxDeviceIPCDispatcherCompletionHandler* handler);
    void dispatchQueuedPackets() override;
    bool broadcastEvent(const YxString& adapterName, const char16_t* eventName, const YxObject& data) override;
    // Forgets queued packets of a handler that goes away.
    void forgetHandler(YxDeviceIPCDispatcherCompletionHandler* handler);

private:
    void dispatchAndComplete(const YxDeviceIPCPacket& packet, YxDeviceIPCDispatcherCompletionHandler* handler);
    void scheduleDrain();

    YxClientContext* context_;
    bool queueing_;
    std::vector<YxDeviceIPCAdapter*> adapters_;  // owned
    std::deque<YxDeviceIPCDispatchQueueData> queue_;
};
