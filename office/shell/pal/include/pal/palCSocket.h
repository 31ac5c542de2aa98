// One socket of the platform (class id 4116): its notifications become one-shot callbacks,
// one per event kind, and every operation keeps the data connection from lingering away.
// The manager's register holds a reference from construction; an opened socket holds one
// more until it is closed.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/pl_net.h"

class palCTimer;

enum EPAL_SocketEvent : uint32_t {
    kSocketEventConnected = 1,
    kSocketEventClosed = 2,
    kSocketEventReadable = 4,
    kSocketEventWritable = 8,
    kSocketEventAcceptable = 16,
    kSocketEventPlatform = 32,
    kSocketEventBoundWritable = 128,      // made of 8 on a bound socket
    kSocketEventListeningWritable = 256,  // made of 8 on a listening socket
};

// Passed to the platform as it stands: 1 stream, 2 datagram.
enum EPAL_SocketType : int32_t {
    kSocketTypeStream = 1,
    kSocketTypeDatagram = 2,
};

using PAL_SOCKET_EVENT_CB = unsigned int (*)(EPAL_SocketEvent event, void* data);

class efISocket : public common_IUnknown {
public:
    virtual tqResult RegisterCB(EPAL_SocketEvent event, PAL_SOCKET_EVENT_CB callback, void* data) = 0;
    virtual tqResult OpenSocket(EPAL_SocketType type) = 0;
    virtual tqResult Connect(PAL_NET_SOCKADDR_IN* address) = 0;
    virtual tqResult Close() = 0;
    virtual tqResult Send(unsigned char* data, int size, int* sent) = 0;
    virtual tqResult Recv(unsigned char* buffer, int size, int* received) = 0;
    virtual tqResult SetBlocking(unsigned char blocking) = 0;
    virtual tqResult IsOpenSocket() = 0;
    virtual tqResult SendTo(unsigned char* data, int size, PAL_NET_SOCKADDR_IN* address, int* sent) = 0;
    virtual tqResult RecvFrom(unsigned char* buffer, int size, PAL_NET_SOCKADDR_IN* address, int* received) = 0;
    virtual tqResult Bind(PAL_NET_SOCKADDR_IN* address) = 0;
    virtual tqResult Listen(int backlog) = 0;
    virtual tqResult Accept(efISocket* socket, PAL_NET_SOCKADDR_IN* address) = 0;
};

class palCSocket final : public efISocket {
public:
    static constexpr ECLSID kClassId = 4116;
    static constexpr ECLSID kUnknownId = 4101;

    // Registered with the manager (one reference).
    palCSocket();
    ~palCSocket() override;
    palCSocket(const palCSocket&) = delete;
    palCSocket& operator=(const palCSocket&) = delete;

    tqResult AddRef() override;
    // The last client reference gone, the register lets the socket go too.
    tqResult Release() override;
    tqResult QueryInterface(ECLSID id, void** out) override;

    // Event 0 is refused; an event outside the table takes entry 0.
    tqResult RegisterCB(EPAL_SocketEvent event, PAL_SOCKET_EVENT_CB callback, void* data) override;
    tqResult OpenSocket(EPAL_SocketType type) override;
    tqResult Connect(PAL_NET_SOCKADDR_IN* address) override;
    tqResult Close() override;
    tqResult Send(unsigned char* data, int size, int* sent) override;
    tqResult Recv(unsigned char* buffer, int size, int* received) override;
    tqResult SetBlocking(unsigned char blocking) override;
    tqResult IsOpenSocket() override;
    tqResult SendTo(unsigned char* data, int size, PAL_NET_SOCKADDR_IN* address, int* sent) override;
    tqResult RecvFrom(unsigned char* buffer, int size, PAL_NET_SOCKADDR_IN* address, int* received) override;
    // Bound only when the platform bound it.
    tqResult Bind(PAL_NET_SOCKADDR_IN* address) override;
    tqResult Listen(int backlog) override;
    tqResult Accept(efISocket* socket, PAL_NET_SOCKADDR_IN* address) override;

    int GetReferenceCount() const { return refs_; }
    void DispatchSocketEvent(uint32_t event);
    void Fire_OnSocketEvent(uint32_t event) { DispatchSocketEvent(event); }
    // Sockets have no idle time-out: the timer is made and never started.
    void UpdateSocketTimer() {}
    void CloseSocketByTimeout();
    static unsigned int OnSocketTimer(void* data);

    long Handle() const { return handle_; }
    bool Bound() const { return bound_ == 1; }
    bool Listening() const { return listening_ == 1; }
    bool Connected() const { return connected_ == 1; }
    int32_t CloseState() const { return closeState_; }

private:
    struct Entry {
        PAL_SOCKET_EVENT_CB callback;
        void* data;
    };
    static int EntryOf(uint32_t event);
    // Subscribes the platform for `event` again when its entry holds a callback.
    void Resubscribe(uint32_t event);
    // Reads and drops what waits; the end of the stream or a failure tells event 2.
    void DrainPendingData();

    uint32_t base_ = 0;
    long handle_ = 0;
    Entry entries_[8] = {};
    uint8_t readPending_ = 0;
    int32_t closeState_ = 0;
    int32_t connected_ = 0;
    int32_t listening_ = -1;
    int32_t bound_ = -1;
    int32_t unused_ = -1;
    int32_t refs_ = 0;
    palCTimer* timer_ = nullptr;
};
