// The engine's view of the network: addresses, asynchronous sockets, the host resolver and
// the net manager. Every operation that starts an action returns at once; its completion
// arrives later on the listener, on the engine's one thread. The port implements them.
#pragma once

#include <cstdint>
#include <utility>

#include "yx/base/result.h"
#include "yx/base/string.h"

// The raw bytes of a host address. An IPv4 address is the 32-bit value's 4 bytes in the
// processor's order, so the value 0x7F000001 is 127.0.0.1 on any processor.
class YxHostAddress {
public:
    static constexpr uint32_t kMaxBytes = 16;

    YxHostAddress() = default;
    void setAddr(const unsigned char* bytes, uint32_t count);
    const unsigned char* getBytes() const { return bytes_; }
    uint32_t getCount() const { return count_; }
    // The 32-bit IPv4 value, 0 when fewer than 4 bytes are held.
    uint32_t getIPv4() const;
    void setIPv4(uint32_t address);

private:
    unsigned char bytes_[kMaxBytes] = {};
    uint32_t count_ = 0;
};

class YxSockAddr {
public:
    static constexpr uint8_t kFamilyIPv4 = 2;
    static constexpr uint8_t kFamilyNotSet = 255;

    YxSockAddr() = default;
    YxSockAddr(uint8_t family, const YxHostAddress& address) : family_(family), address_(address) {}
    virtual ~YxSockAddr() = default;

    uint8_t getFamily() const { return family_; }
    void setFamily(uint8_t family) { family_ = family; }
    const YxHostAddress& getAddr() const { return address_; }
    void setAddr(const YxHostAddress& address) { address_ = address; }
    // Only addresses with a port (YxSockAddrIN) keep one; a socket fills in either kind.
    virtual uint16_t getPort() const { return 0; }
    virtual void setPort(uint16_t) {}

private:
    uint8_t family_ = kFamilyNotSet;
    YxHostAddress address_;
};

// An IPv4 address and a port.
class YxSockAddrIN : public YxSockAddr {
public:
    YxSockAddrIN() : YxSockAddrIN(0u, 0) {}
    YxSockAddrIN(uint32_t address, uint16_t port);
    YxSockAddrIN(const YxHostAddress& address, uint16_t port) : YxSockAddr(kFamilyIPv4, address), port_(port) {}
    YxSockAddrIN(const YxSockAddr& address, uint16_t port) : YxSockAddr(address), port_(port) {}

    void setIPAddr(uint32_t address);
    uint32_t getIPAddr() const { return getAddr().getIPv4(); }
    uint16_t getPort() const override { return port_; }
    void setPort(uint16_t port) override { port_ = port; }
    bool isLoopback() const { return getIPAddr() == 0x7F000001u; }
    // "a.b.c.d", most significant byte first.
    YxString ntoa() const;

private:
    uint16_t port_ = 0;
};

enum YxSocketType : uint32_t { Yx_SOCKET_STREAM = 1, Yx_SOCKET_DATAGRAM = 2 };

class YxAsyncSocket;

// The completions of a socket's actions, each with the socket that reports it.
class YxAsyncSocketListener {
public:
    virtual ~YxAsyncSocketListener() = default;
    virtual void bindCompleted(YxAsyncSocket* socket, YxResult result) = 0;
    virtual void connectCompleted(YxAsyncSocket* socket, YxResult result) = 0;
    virtual void dataReceived(YxAsyncSocket* socket, YxResult result, const unsigned char* data, uint32_t length) = 0;
    virtual void dataSent(YxAsyncSocket* socket, YxResult result) = 0;
    // The peer or the network closed the socket.
    virtual void closeIssued(YxAsyncSocket* socket, YxResult result) = 0;
    // A close the engine asked for has finished.
    virtual void closeCompleted(YxAsyncSocket* socket, YxResult result) = 0;
    virtual void listenCompleted(YxAsyncSocket* socket, YxResult result) = 0;
    virtual void acceptCompleted(YxAsyncSocket* socket, YxResult result, YxAsyncSocket* accepted) = 0;
};

class YxAsyncSocket {
public:
    virtual ~YxAsyncSocket() = default;
    virtual YxResult bind(const YxSockAddr& address) = 0;
    virtual YxResult connect(const YxSockAddr& address) = 0;
    // The caller keeps the bytes alive until dataSent.
    virtual YxResult send(const unsigned char* data, uint32_t length) = 0;
    virtual YxResult close(bool graceful) = 0;
    virtual YxResult getSocketAddress(YxSockAddr& address) = 0;
    virtual YxResult getSocketPeerAddress(YxSockAddr& address) = 0;
    virtual YxResult listen(const YxSockAddr& address, int backlog) = 0;
    virtual YxResult accept() = 0;
    virtual bool isConnected() = 0;
    // Returns the listener it replaces.
    virtual YxAsyncSocketListener* setAsyncSocketListener(YxAsyncSocketListener* listener)
    {
        return std::exchange(listener_, listener);
    }
    virtual void closeInput() {}

protected:
    YxAsyncSocketListener* listener_ = nullptr;  // not owned
};

class YxHostResolver;

class YxHostResolverListener {
public:
    virtual ~YxHostResolverListener() = default;
    virtual void hostNameResolved(YxHostResolver* resolver, YxResult result) = 0;
};

class YxHostResolver {
public:
    virtual ~YxHostResolver() = default;
    // `out` receives the address when the lookup succeeds; it must outlive the lookup.
    virtual YxResult getByName(const YxString& name, YxHostAddress* out) = 0;
    virtual void cancelGetByName() = 0;
    YxHostResolverListener* setHostResolverListener(YxHostResolverListener* listener)
    {
        return std::exchange(listener_, listener);
    }

protected:
    YxHostResolverListener* listener_ = nullptr;  // not owned
};

class YxNetManager;

class YxNetManagerListener {
public:
    virtual ~YxNetManagerListener() = default;
    virtual void netManagerResumed(YxNetManager* manager, YxResult result) = 0;
};

// How a net manager tells the engine that its link came or went.
class YxNetworkLinkListener {
public:
    virtual ~YxNetworkLinkListener() = default;
    virtual void onNetworkLinkEstablished(YxResult result) = 0;
    virtual void onNetworkLinkLost() = 0;
};

class YxNetManager {
public:
    virtual ~YxNetManager() = default;
    virtual YxResult resume() = 0;
    virtual void cancelResume() = 0;
    // New objects, the caller's; null when they cannot be made.
    virtual YxHostResolver* newResolver() = 0;
    virtual YxAsyncSocket* newSocket(YxSocketType type) = 0;
    virtual void beginShutdown() { shuttingDown_ = true; }
    virtual bool isShuttingDown() { return shuttingDown_; }
    virtual YxResult getCurrentAddress(YxHostAddress& /*out*/) { return yx::kUnsupported; }
    YxNetManagerListener* setNetManagerListener(YxNetManagerListener* listener)
    {
        return std::exchange(listener_, listener);
    }

protected:
    YxNetManagerListener* listener_ = nullptr;  // not owned
    bool shuttingDown_ = false;
};
