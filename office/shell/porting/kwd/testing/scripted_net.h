// A stand-in for the device's network that answers each call as its script says and tells
// events when its driver asks, also from inside the call that caused them. Its objects touch
// themselves after telling a listener, as a platform's dispatch does, so that one destroyed
// under its own event shows under the sanitizers.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "porting_kwd/net_platform.h"

namespace porting::net {

enum class Step {
    kMakeLink,
    kStart,
    kStop,
    kLookup,
    kMakeSocket,
    kSelect,
    kNonBlocking,
    kBind,
    kListen,
    kConnect,
    kAccept,
    kSend,
    kReceive,
    kSendTo,
    kReceiveFrom,
    kPeerKnown,
    kLocalKnown,
};

class ScriptedNet;

class ScriptedLink final : public Link {
public:
    ScriptedLink(ScriptedNet& net, LinkListener& listener);
    ~ScriptedLink() override;
    result Start() override;
    result Stop() override;
    void Close() override { closed_ = true; }
    bool LocalAddress(uint32_t& address) const override;

    void TellStarted(result r);
    void TellStopped(result r);
    bool Closed() const { return closed_; }

private:
    ScriptedNet& net_;
    LinkListener& listener_;
    bool closed_ = false;
    int told_ = 0;
};

class ScriptedLookup final : public Lookup {
public:
    ScriptedLookup(ScriptedNet& net, std::string name, LookupListener& listener);
    ~ScriptedLookup() override;
    // Addresses as text, comma-separated ("10.0.0.1,::1"); a failure tells no entry.
    void Answer(const std::string& addresses, result r = E_SUCCESS);
    // Success without any entry, as a broken resolver may give.
    void AnswerNull();
    const std::string& Name() const { return name_; }

private:
    ScriptedNet& net_;
    std::string name_;
    LookupListener& listener_;
    int told_ = 0;
};

struct Datagram {
    std::vector<unsigned char> bytes;
    NetEndPoint from;
};

class ScriptedSocket final : public Socket {
public:
    explicit ScriptedSocket(ScriptedNet& net);
    ~ScriptedSocket() override;
    void SetListener(SocketListener* listener) override { listener_ = listener; }
    result Select(unsigned long events) override;
    result SetNonBlocking(bool nonBlocking) override;
    result Bind(const NetEndPoint& local) override;
    result Listen(int backlog) override;
    result Connect(const NetEndPoint& remote) override;
    std::unique_ptr<Socket> Accept(result& r) override;
    result Send(const void* bytes, int size, int& sent) override;
    result Receive(void* buffer, int size, int& received) override;
    result SendTo(const void* bytes, int size, const NetEndPoint& remote, int& sent) override;
    result ReceiveFrom(void* buffer, int size, int& received, NetEndPoint& from) override;
    bool LocalEndPoint(NetEndPoint& local) const override;
    bool PeerEndPoint(NetEndPoint& peer) const override;
    void Close() override { closed_ = true; }

    // One of NetSocketEvent's bits to the listener, unless closed.
    void Tell(unsigned long event);
    bool Closed() const { return closed_; }
    unsigned long Selected() const { return selected_; }

    // What arrives: stream bytes, datagrams.
    std::vector<unsigned char> stream;
    std::deque<Datagram> datagrams;
    // At most this many bytes a send or a receive moves (a short one).
    int room = 1 << 20;
    NetEndPoint peer;
    std::vector<unsigned char> sent;

private:
    ScriptedNet& net_;
    SocketListener* listener_ = nullptr;
    unsigned long selected_ = 0;
    bool closed_ = false;
    int told_ = 0;
};

class ScriptedNet final : public Platform {
public:
    ScriptedNet();
    ~ScriptedNet() override;

    std::unique_ptr<Link> NewLink(LinkListener& listener) override;
    std::unique_ptr<Lookup> NewLookup(const Link& up, const std::string& name, LookupListener& listener) override;
    std::unique_ptr<Socket> NewSocket(const Link* up, Kwd::Net::Sockets::NetSocketType type) override;

    // What each call answers (success unless it says otherwise); for kPeerKnown and
    // kLocalKnown success means known. Then `during` runs inside the call, before it returns,
    // with the object the call is on.
    std::function<result(Step)> answer;
    std::function<void(Step, void* object)> during;

    result Run(Step step, void* object);

    // The live objects, oldest first.
    std::vector<ScriptedLink*> links;
    std::vector<ScriptedLookup*> lookups;
    std::vector<ScriptedSocket*> sockets;
    uint32_t localAddress = 0x0A000007u;
};

}  // namespace porting::net
