// What the porting API's connection, lookups and sockets need of the app platform, so that
// a test or a fuzz harness can stand in for the device and answer every call as it scripts.
// The device's own is the default. Every listener runs on the shell's thread, one at a time,
// and may be called from inside the call that caused it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kwd/net/dns.h"
#include "kwd/net/end_point.h"
#include "kwd/net/socket.h"
#include "kwd/result.h"

namespace porting::net {

using Kwd::result;
using Kwd::Net::NetEndPoint;

class Link;

class LinkListener {
public:
    virtual ~LinkListener() = default;
    virtual void OnLinkStarted(Link& link, result r) = 0;
    virtual void OnLinkStopped(Link& link, result r) = 0;
};

// One data connection. Closed, it tells its listener nothing more.
class Link {
public:
    virtual ~Link() = default;
    virtual result Start() = 0;
    virtual result Stop() = 0;
    virtual void Close() = 0;
    // The device's address on the started connection, in host order; false when unknown.
    virtual bool LocalAddress(uint32_t& address) const = 0;
};

class LookupListener {
public:
    virtual ~LookupListener() = default;
    // The listener owns the entry (null on failure).
    virtual void OnLookupDone(Kwd::Net::IpHostEntry* entry, result r) = 0;
};

// A name lookup under way; destroyed, it tells no one.
class Lookup {
public:
    virtual ~Lookup() = default;
};

class SocketListener {
public:
    virtual ~SocketListener() = default;
    // One of Kwd::Net::Sockets::NetSocketEvent's bits.
    virtual void OnSocketEvent(unsigned long event) = 0;
};

// One socket. Closed, it tells its listener nothing more.
class Socket {
public:
    virtual ~Socket() = default;
    virtual void SetListener(SocketListener* listener) = 0;
    virtual result Select(unsigned long events) = 0;
    virtual result SetNonBlocking(bool nonBlocking) = 0;
    virtual result Bind(const NetEndPoint& local) = 0;
    virtual result Listen(int backlog) = 0;
    virtual result Connect(const NetEndPoint& remote) = 0;
    // A waiting connection, or null with `r` saying why.
    virtual std::unique_ptr<Socket> Accept(result& r) = 0;
    virtual result Send(const void* bytes, int size, int& sent) = 0;
    virtual result Receive(void* buffer, int size, int& received) = 0;
    virtual result SendTo(const void* bytes, int size, const NetEndPoint& remote, int& sent) = 0;
    // One datagram, cut to `size` as the platform cuts it.
    virtual result ReceiveFrom(void* buffer, int size, int& received, NetEndPoint& from) = 0;
    virtual bool LocalEndPoint(NetEndPoint& local) const = 0;
    virtual bool PeerEndPoint(NetEndPoint& peer) const = 0;
    virtual void Close() = 0;
};

class Platform {
public:
    virtual ~Platform() = default;
    // A connection on the device's data account, or null when it has none.
    virtual std::unique_ptr<Link> NewLink(LinkListener& listener) = 0;
    // Starts looking `name` up on the started `up`; null when it cannot start. The answer may
    // come before this returns.
    virtual std::unique_ptr<Lookup> NewLookup(const Link& up, const std::string& name, LookupListener& listener) = 0;
    // A socket on the started `up`, or reaching this device only without one; null on failure.
    virtual std::unique_ptr<Socket> NewSocket(const Link* up, Kwd::Net::Sockets::NetSocketType type) = 0;
};

// The device's platform.
Platform& DevicePlatform();
// From now on the porting API asks `platform` (null: the device's). Only while no connection,
// lookup or socket is open, as after pl_INetMgr_Finailze.
void UsePlatform(Platform* platform);

}  // namespace porting::net
