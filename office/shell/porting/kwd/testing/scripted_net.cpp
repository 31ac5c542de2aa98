#include "scripted_net.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace porting::net {

namespace {

template <typename T>
void Drop(std::vector<T*>& live, T* object)
{
    live.erase(std::remove(live.begin(), live.end(), object), live.end());
}

}  // namespace

ScriptedNet::ScriptedNet() { UsePlatform(this); }
ScriptedNet::~ScriptedNet() { UsePlatform(nullptr); }

result ScriptedNet::Run(Step step, void* object)
{
    const result r = answer ? answer(step) : E_SUCCESS;
    if (during) {
        during(step, object);
    }
    return r;
}

std::unique_ptr<Link> ScriptedNet::NewLink(LinkListener& listener)
{
    if (IsFailed(answer ? answer(Step::kMakeLink) : E_SUCCESS)) {
        return nullptr;
    }
    return std::make_unique<ScriptedLink>(*this, listener);
}

std::unique_ptr<Lookup> ScriptedNet::NewLookup(const Link&, const std::string& name, LookupListener& listener)
{
    auto lookup = std::make_unique<ScriptedLookup>(*this, name, listener);
    return IsFailed(Run(Step::kLookup, lookup.get())) ? nullptr : std::move(lookup);
}

std::unique_ptr<Socket> ScriptedNet::NewSocket(const Link*, Kwd::Net::Sockets::NetSocketType)
{
    if (IsFailed(answer ? answer(Step::kMakeSocket) : E_SUCCESS)) {
        return nullptr;
    }
    return std::make_unique<ScriptedSocket>(*this);
}

ScriptedLink::ScriptedLink(ScriptedNet& net, LinkListener& listener) : net_(net), listener_(listener)
{
    net_.links.push_back(this);
}

ScriptedLink::~ScriptedLink() { Drop(net_.links, this); }

result ScriptedLink::Start() { return net_.Run(Step::kStart, this); }
result ScriptedLink::Stop() { return net_.Run(Step::kStop, this); }

bool ScriptedLink::LocalAddress(uint32_t& address) const
{
    if (IsFailed(net_.answer ? net_.answer(Step::kLocalKnown) : E_SUCCESS)) {
        return false;
    }
    address = net_.localAddress;
    return true;
}

void ScriptedLink::TellStarted(result r)
{
    if (!closed_) {
        listener_.OnLinkStarted(*this, r);
        ++told_;
    }
}

void ScriptedLink::TellStopped(result r)
{
    if (!closed_) {
        listener_.OnLinkStopped(*this, r);
        ++told_;
    }
}

ScriptedLookup::ScriptedLookup(ScriptedNet& net, std::string name, LookupListener& listener)
    : net_(net), name_(std::move(name)), listener_(listener)
{
    net_.lookups.push_back(this);
}

ScriptedLookup::~ScriptedLookup() { Drop(net_.lookups, this); }

void ScriptedLookup::Answer(const std::string& addresses, result r)
{
    Kwd::Net::IpHostEntry* entry = nullptr;
    if (r == E_SUCCESS) {
        entry = new Kwd::Net::IpHostEntry();
        std::stringstream in(addresses);
        for (std::string item; std::getline(in, item, ',');) {
            Kwd::Base::String text(item.c_str());
            if (item.find(':') != std::string::npos) {
                entry->AddAddress(*new Kwd::Net::Ip6Address(text));
            } else {
                entry->AddAddress(*new Kwd::Net::Ip4Address(text));
            }
        }
    }
    listener_.OnLookupDone(entry, r);
    ++told_;
}

void ScriptedLookup::AnswerNull()
{
    listener_.OnLookupDone(nullptr, E_SUCCESS);
    ++told_;
}

ScriptedSocket::ScriptedSocket(ScriptedNet& net) : net_(net) { net_.sockets.push_back(this); }
ScriptedSocket::~ScriptedSocket() { Drop(net_.sockets, this); }

result ScriptedSocket::Select(unsigned long events)
{
    selected_ = events;
    return net_.Run(Step::kSelect, this);
}

result ScriptedSocket::SetNonBlocking(bool) { return net_.Run(Step::kNonBlocking, this); }
result ScriptedSocket::Bind(const NetEndPoint&) { return net_.Run(Step::kBind, this); }
result ScriptedSocket::Listen(int) { return net_.Run(Step::kListen, this); }
result ScriptedSocket::Connect(const NetEndPoint& remote)
{
    peer = remote;
    return net_.Run(Step::kConnect, this);
}

std::unique_ptr<Socket> ScriptedSocket::Accept(result& r)
{
    r = net_.Run(Step::kAccept, this);
    return r == E_SUCCESS ? std::make_unique<ScriptedSocket>(net_) : nullptr;
}

result ScriptedSocket::Send(const void* bytes, int size, int& count)
{
    count = 0;
    const result r = net_.Run(Step::kSend, this);
    if (r == E_SUCCESS) {
        count = std::min(size, room);
        const auto* from = static_cast<const unsigned char*>(bytes);
        sent.insert(sent.end(), from, from + count);
    }
    return r;
}

result ScriptedSocket::Receive(void* buffer, int size, int& received)
{
    received = 0;
    const result r = net_.Run(Step::kReceive, this);
    if (r != E_SUCCESS) {
        return r;
    }
    if (!datagrams.empty()) {
        NetEndPoint from;
        return ReceiveFrom(buffer, size, received, from);
    }
    if (stream.empty()) {
        return Kwd::E_WOULD_BLOCK;
    }
    received = std::min({size, room, static_cast<int>(stream.size())});
    std::memcpy(buffer, stream.data(), static_cast<size_t>(received));
    stream.erase(stream.begin(), stream.begin() + received);
    return E_SUCCESS;
}

result ScriptedSocket::SendTo(const void* bytes, int size, const NetEndPoint&, int& count)
{
    return Send(bytes, size, count);
}

result ScriptedSocket::ReceiveFrom(void* buffer, int size, int& received, NetEndPoint& from)
{
    received = 0;
    const result r = net_.Run(Step::kReceiveFrom, this);
    if (r != E_SUCCESS) {
        return r;
    }
    if (datagrams.empty()) {
        return Kwd::E_WOULD_BLOCK;
    }
    // As a datagram socket does: what does not fit is lost.
    const Datagram& next = datagrams.front();
    received = std::min(size, static_cast<int>(next.bytes.size()));
    if (received > 0) {
        std::memcpy(buffer, next.bytes.data(), static_cast<size_t>(received));
    }
    from = next.from;
    datagrams.pop_front();
    return E_SUCCESS;
}

bool ScriptedSocket::LocalEndPoint(NetEndPoint& local) const
{
    if (IsFailed(net_.answer ? net_.answer(Step::kLocalKnown) : E_SUCCESS)) {
        return false;
    }
    local = NetEndPoint(Kwd::Net::Ip4Address(net_.localAddress), 4000);
    return true;
}

bool ScriptedSocket::PeerEndPoint(NetEndPoint& remote) const
{
    if (IsFailed(net_.answer ? net_.answer(Step::kPeerKnown) : E_SUCCESS)) {
        return false;
    }
    remote = peer;
    return true;
}

void ScriptedSocket::Tell(unsigned long event)
{
    if (!closed_ && listener_ != nullptr) {
        listener_->OnSocketEvent(event);
        ++told_;
    }
}

}  // namespace porting::net
