// The porting API's connection, lookups and sockets over a scripted network that the input
// drives: every platform call's answer, events of the connections, lookups and sockets at
// any time (stale ones too, and from inside the calls that cause them), lookups answered
// with IPv4, IPv6 only, nothing, no entry or a failure, datagrams empty, larger than the
// buffer or from anywhere, short sends and receives, and callbacks that close, reopen or end
// it all. Beside the sanitizers, a broken promise aborts: a callback told inside its own
// open or close, a socket event told for a handle already closed, an answer told for a name
// with no lookup under way, a receive that reports more than its buffer.
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/pl_net.h"
#include "common/pl_results.h"
#include "harness.h"
#include "scripted_net.h"

namespace {

using porting::net::ScriptedNet;
using NetStep = porting::net::Step;
using Kwd::result;

constexpr size_t kPlNetMaxInput = 1u << 14;

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    template <typename T, size_t N>
    const T& Pick(const T (&table)[N])
    {
        return table[Next() % N];
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

const char* const kNames[] = {"a.test", "b.test", "10.1.2.3", "", "a.test"};
const char* const kAnswers[] = {"10.0.0.1", "::1", "", "::1,10.0.0.2", "10.0.0.3,10.0.0.4"};
constexpr result kResults[] = {
    E_SUCCESS, E_SUCCESS, E_SUCCESS, Kwd::E_WOULD_BLOCK, Kwd::E_INVALID_STATE, Kwd::E_NETWORK_FAILED, Kwd::E_DNS};
constexpr uint32_t kSocketBits[] = {1, 2, 4, 8, 16, 0, 64};
constexpr unsigned long kPlatformEvents[] = {1, 2, 4, 8, 16, 0, 32};

// What the run promised, and what the callbacks do.
struct Run {
    Bytes* in = nullptr;
    ScriptedNet* net = nullptr;
    std::set<long> open;
    std::vector<long> handles;  // every handle given, closed ones too
    std::map<std::string, int> pending;
    int inLinkCall = 0;
    uint8_t onNet = 0;
    uint8_t onSocket = 0;
    int depth = 0;
};

Run* g_run = nullptr;

void Require(bool promise)
{
    if (!promise) {
        std::abort();
    }
}

void Opened(long handle)
{
    if (handle != 0) {
        g_run->open.insert(handle);
        g_run->handles.push_back(handle);
    }
}

long AnyHandle()
{
    const auto& handles = g_run->handles;
    const uint8_t pick = g_run->in->Next();
    return handles.empty() || pick == 255 ? 999 : handles[pick % handles.size()];
}

void Finalize()
{
    pl_INetMgr_Finailze();
    g_run->open.clear();
    g_run->pending.clear();
}

void NetHeard(uint32_t event, void* data);

tqResult LinkCall(bool open)
{
    ++g_run->inLinkCall;
    const tqResult r = open ? pl_INetMgr_NetOpen(&NetHeard) : pl_INetMgr_NetClose(&NetHeard);
    --g_run->inLinkCall;
    return r;
}

void Act(Run& run);

// A callback takes the script's next step itself, a few deep at most.
void ActAgain()
{
    if (g_run->depth < 4) {
        ++g_run->depth;
        Act(*g_run);
        --g_run->depth;
    }
}

void NetHeard(uint32_t event, void* data)
{
    Require(g_run->inLinkCall == 0 || event == pl::kNetResolved);
    if (event == pl::kNetResolved) {
        const auto* answer = static_cast<const PAL_NET_DNS_DATA*>(data);
        Require(answer != nullptr && answer->hostName != nullptr);
        int& waiting = g_run->pending[answer->hostName];
        Require(waiting > 0);
        --waiting;
    } else {
        Require(event == pl::kNetOpened || event == pl::kNetClosed);
    }
    switch (g_run->onNet % 5) {
        case 1: LinkCall(true); break;
        case 2: LinkCall(false); break;
        case 3:
            LinkCall(true);
            LinkCall(false);
            break;
        case 4: ActAgain(); break;
        default: break;
    }
}

void SocketHeard(long socket, uint32_t event)
{
    Require(g_run->open.count(socket) != 0);
    Require(event == 1 || event == 2 || event == 4 || event == 8 || event == 16);
    char buffer[8];
    int32_t count = 0;
    switch (g_run->onSocket % 6) {
        case 1:
        case 2:
            Require(pl_ISocket_Close(socket) == pl::kOk);
            g_run->open.erase(socket);
            if (g_run->onSocket % 6 == 2) {
                Opened(pl_ISocket_OpenSocket(pl::kSocketStream));
            }
            break;
        case 3:
            pl_ISocket_Recv(socket, buffer, sizeof buffer, &count);
            Require(count >= 0 && count <= static_cast<int32_t>(sizeof buffer));
            break;
        case 4: pl_ISocket_RegisterCB(socket, static_cast<int32_t>(event), &SocketHeard); break;
        case 5: ActAgain(); break;
        default: break;
    }
}

template <typename T>
T* Any(std::vector<T*>& live, Bytes& in)
{
    const uint8_t pick = in.Next();
    return live.empty() ? nullptr : live[pick % live.size()];
}

// A synchronous event on the object of the call, as the input says.
void During(Run& run, NetStep step, void* object)
{
    const uint8_t what = run.in->Next();
    if (what < 192) {
        return;
    }
    const result r = run.in->Pick(kResults);
    switch (step) {
        case NetStep::kStart: static_cast<porting::net::ScriptedLink*>(object)->TellStarted(r); break;
        case NetStep::kStop: static_cast<porting::net::ScriptedLink*>(object)->TellStopped(r); break;
        case NetStep::kLookup: {
            auto* lookup = static_cast<porting::net::ScriptedLookup*>(object);
            what & 1 ? lookup->AnswerNull() : lookup->Answer(run.in->Pick(kAnswers), r);
            break;
        }
        case NetStep::kConnect:
        case NetStep::kSelect:
        case NetStep::kSend:
        case NetStep::kReceive:
            static_cast<porting::net::ScriptedSocket*>(object)->Tell(run.in->Pick(kPlatformEvents));
            break;
        default: break;
    }
}

void Act(Run& run)
{
    Bytes& in = *run.in;
    ScriptedNet& net = *run.net;
    char buffer[64] = {};
    int32_t count = -1;
    PAL_NET_SOCKADDR_IN address{2, 80, 0x7F000001};
    switch (in.Next() % 24) {
        case 0: LinkCall(true); break;
        case 1: LinkCall(false); break;
        case 2: {
            const char* name = in.Pick(kNames);
            uint32_t found = 0;
            if (pl_INetMgr_GetHostByName(&NetHeard, name, &found) == pl::kWouldBlock) {
                ++run.pending[name];
            }
            break;
        }
        case 3:
            if (auto* link = Any(net.links, in)) {
                const result r = in.Pick(kResults);
                in.Next() & 1 ? link->TellStarted(r) : link->TellStopped(r);
            }
            break;
        case 4:
            if (auto* lookup = Any(net.lookups, in)) {
                const uint8_t how = in.Next();
                how & 1 ? lookup->AnswerNull() : lookup->Answer(in.Pick(kAnswers), in.Pick(kResults));
            }
            break;
        case 5: Opened(pl_ISocket_OpenSocket(in.Next() % 3)); break;
        case 6: {
            const long handle = AnyHandle();
            if (pl_ISocket_Close(handle) == pl::kOk) {
                Require(run.open.erase(handle) == 1);
            }
            break;
        }
        case 7:
            pl_ISocket_RegisterCB(AnyHandle(), static_cast<int32_t>(in.Pick(kSocketBits)),
                                  in.Next() & 1 ? &SocketHeard : nullptr);
            break;
        case 8: pl_ISocket_Connect(AnyHandle(), &address); break;
        case 9: pl_ISocket_Listen(AnyHandle(), 1); break;
        case 10: pl_ISocket_Bind(AnyHandle(), &address); break;
        case 11: {
            long accepted = 0;
            if (pl_ISocket_Accept(AnyHandle(), &accepted, in.Next() & 1 ? &address : nullptr) == pl::kOk) {
                Opened(accepted);
            }
            break;
        }
        case 12: pl_ISocket_Send(AnyHandle(), buffer, in.Next() % 65, &count); break;
        case 13: {
            const int32_t size = in.Next() % 65;
            pl_ISocket_Recv(AnyHandle(), buffer, size, &count);
            Require(count <= size);
            break;
        }
        case 14: pl_ISocket_SendTo(AnyHandle(), buffer, in.Next() % 65, &address, &count); break;
        case 15: {
            const int32_t size = in.Next() % 65;
            const tqResult r = pl_ISocket_RecvFrom(AnyHandle(), buffer, size, &address, &count);
            Require(r != pl::kOk || count <= size);
            break;
        }
        case 16:
            if (auto* socket = Any(net.sockets, in)) {
                const uint8_t length = in.Next();
                const size_t bytes = length == 255 ? 70000 : length;
                const Kwd::Net::Ip4Address from(static_cast<unsigned long>(in.Next()) << 24 | 7);
                socket->datagrams.push_back({std::vector<unsigned char>(bytes, length), {from, in.Next()}});
            }
            break;
        case 17:
            if (auto* socket = Any(net.sockets, in)) {
                socket->stream.insert(socket->stream.end(), in.Next() % 80, 'x');
            }
            break;
        case 18:
            if (auto* socket = Any(net.sockets, in)) {
                socket->room = in.Next() % 9;
            }
            break;
        case 19:
            if (auto* socket = Any(net.sockets, in)) {
                socket->Tell(in.Pick(kPlatformEvents));
            }
            break;
        case 20: pl_ISocket_SetBlocking(AnyHandle(), in.Next() & 1); break;
        case 21: {
            uint32_t word = 0;
            uint16_t port = 0;
            pl_ISocket_GetLocalIPAddress(&word);
            pl_ISocket_RemoteIP(AnyHandle(), &word);
            pl_ISocket_GetSocketName(AnyHandle(), &word, &port);
            break;
        }
        // Also from inside a callback: what the end forgets there must stay untold.
        case 22: Finalize(); break;
        default:
            run.onNet = in.Next();
            run.onSocket = in.Next();
            break;
    }
    int32_t state = 0;
    Require(pl_INetMgr_GetNetState(&state) == pl::kOk && state >= 1 && state <= 4);
}

}  // namespace

int FuzzPlNet(const uint8_t* data, size_t size)
{
    if (size > kPlNetMaxInput) {
        return 0;
    }
    Bytes in(data, size);
    ScriptedNet net;
    Run run;
    run.in = &in;
    run.net = &net;
    g_run = &run;
    net.answer = [&in](NetStep) { return in.More() ? in.Pick(kResults) : E_SUCCESS; };
    net.during = [&run](NetStep step, void* object) { During(run, step, object); };
    while (in.More()) {
        Act(run);
    }
    Finalize();
    g_run = nullptr;
    return 0;
}
