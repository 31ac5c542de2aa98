// One client's IPC connection: reads packets in its framing, dispatches them, answers at
// once or when the task behind a request ends, and sends the events its filter lets through.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "yx/base/xml_serializer.h"
#include "yx/ipc/async_device_server.h"
#include "yx/ipc/ipc_dispatcher.h"
#include "yx/ipc/packet_serializer.h"

class YxDeviceIPCConnection;

// Hands every connection event on to the observers registered with it, in their order.
class YxDeviceIPCConnectionObserver {
public:
    virtual ~YxDeviceIPCConnectionObserver() = default;
    virtual void onPacketSent(YxDeviceIPCConnection* connection, const YxDeviceIPCPacket& packet);
    virtual void onPacketReceived(YxDeviceIPCConnection* connection, const YxDeviceIPCPacket& packet);
    virtual void onConnect(YxDeviceIPCConnection* connection);
    virtual void onDisconnect(YxDeviceIPCConnection* connection);
    void addObserver(YxDeviceIPCConnectionObserver* observer) { observers_.push_back(observer); }
    void removeObserver(YxDeviceIPCConnectionObserver* observer);

private:
    std::vector<YxDeviceIPCConnectionObserver*> observers_;  // not owned
};

class YxDeviceIPCConnection : public YxAsyncDeviceConnection,
                              public YxDeviceIPCConnectionObserver,
                              public YxDeviceIPCDispatcherCompletionHandler,
                              public YxKeyNameLookupInterface {
public:
    // The blocked signatures and the wildcard filters that made them.
    class YxEventFilterMgr {
    public:
        static constexpr size_t kMaxRememberedFilters = 100;
        static constexpr int32_t kMaxAccounts = 40;

        explicit YxEventFilterMgr(YxClientContext* context) : context_(context) {}
        YxResult updateFilter(const YxString& text, bool reapplying);
        void getFilter(YxObject& result) const;
        void clearFilter();
        void reapplyFilters();
        bool filtered(const YxString& signature) const { return blocked_.count(signature.text().c_str()) != 0; }

    private:
        std::vector<std::u16string> expand(const std::vector<std::u16string>& parts, bool* wildcard) const;
        std::vector<int32_t> accountsOf(const std::u16string& part) const;
        std::vector<int32_t> contentsOf(const std::u16string& part, int32_t account) const;
        void logBlocked() const;

        YxClientContext* context_;
        std::unordered_set<std::u16string> blocked_;
        std::vector<std::u16string> order_;  // the blocked set in the order entries came
        std::vector<std::u16string> remembered_;
    };

    YxDeviceIPCConnection(YxAsyncSocket* socket, YxDeviceIPCDispatcher* dispatcher,
                          YxDeviceIPCPacketSerializer* serializer, YxClientContext* context);
    ~YxDeviceIPCConnection() override;

    YxResult OnDataReceived() override;
    void OnConnect(YxResult result) override;
    void OnDisconnect() override;
    virtual YxResult sendPacket(const YxDeviceIPCPacket& packet);
    virtual YxResult processReceivedPacket(YxDeviceIPCPacket& packet);
    void onIPCPacketDispatchComplete(const YxDeviceIPCPacket& packet, const YxError& error,
                                     const YxObject& result) override;
    YxResult updatePendingResponsePacket(uint32_t taskId, const YxError& error, const YxObject& data);
    // Sends the response with its outcome and data; one past what a frame holds goes out as
    // Busy without data, so the client hears back and the connection keeps serving.
    YxResult sendResponse(YxDeviceIPCPacket& response, const YxError& outcome, const YxObject& data);
    const char16_t* getKeyName(unsigned long key) override { return YxGetKeyName(key); }
    long getKeyValue(const char16_t*) override { return 0; }

    YxResult updateFilter(const YxString& text) { return filters_.updateFilter(text, false); }
    void getFilter(YxObject& result) const { filters_.getFilter(result); }
    void clearFilter() { filters_.clearFilter(); }
    void reapplyFilters() { filters_.reapplyFilters(); }
    bool filtered(const YxString& signature) const { return filters_.filtered(signature); }
    static YxString getEventSignature(const YxDeviceIPCPacket& packet);

    void logPacket(int32_t level, const char* logger, const YxDeviceIPCPacket& packet);
    void logXML(int32_t level, const char* logger, const YxObject& value);
    // The copy of a packet that may be shown: passwords replaced by "*****".
    static YxDeviceIPCPacket logSafeCopy(const YxDeviceIPCPacket& packet);

    int32_t getHandle() const { return handle_; }
    // The live connection with that handle, or null.
    static YxDeviceIPCConnection* fromHandle(int32_t handle);

private:
    YxDeviceIPCDispatcher* dispatcher_;
    YxDeviceIPCPacketSerializer* serializer_;  // one reference
    YxIntArrayMap pending_;
    std::unique_ptr<YxXMLSerializer> logSerializer_;
    YxClientContext* context_;
    YxEventFilterMgr filters_;
    int32_t handle_;
};
