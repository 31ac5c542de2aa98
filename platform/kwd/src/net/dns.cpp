#include "kwd/net/dns.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <thread>

#include "connection_up.h"
#include "runtime/event_loop.h"

namespace Kwd::Net {

namespace {

// The resolver's answer: the IPv4 addresses in its order, without repeats.
std::vector<unsigned long> Resolve(const std::string& name, result& r)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<unsigned long> addresses;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) {
        r = Kwd::E_DNS;
        return addresses;
    }
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        unsigned long address = ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
            addresses.push_back(address);
        }
    }
    ::freeaddrinfo(found);
    r = addresses.empty() ? Kwd::E_DNS : E_SUCCESS;
    return addresses;
}

}  // namespace

IpHostEntry::~IpHostEntry() { addresses_.RemoveAll(true); }

Dns::Dns() = default;
Dns::~Dns() = default;

result Dns::Construct(const NetConnection& connection, IDnsEventListener& listener)
{
    if (!Internal::IsUp(connection)) {
        return Kwd::E_INVALID_STATE;
    }
    listener_ = &listener;
    alive_ = std::make_shared<int>(0);
    return E_SUCCESS;
}

result Dns::GetHostByName(const Base::String& hostName)
{
    Internal::EventLoop* loop = Internal::EventLoop::Current();
    if (listener_ == nullptr || loop == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    if (hostName.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<Internal::EventLoop> owner = loop->shared_from_this();
    IDnsEventListener* listener = listener_;
    // The resolver blocks; it runs beside the loop, and its answer is posted back.
    std::thread([name = hostName.ToUtf8(), alive, owner, listener] {
        result r = E_SUCCESS;
        std::vector<unsigned long> addresses = Resolve(name, r);
        if (auto asker = owner.lock()) {
            asker->Post([alive, listener, addresses, r] {
                if (alive.expired()) {
                    return;
                }
                IpHostEntry* entry = nullptr;
                if (r == E_SUCCESS) {
                    entry = new IpHostEntry();
                    for (unsigned long address : addresses) {
                        entry->addresses_.Add(*new Ip4Address(address));
                    }
                }
                listener->OnDnsResolutionCompletedN(entry, r);
            });
        }
    }).detach();
    return E_SUCCESS;
}

}  // namespace Kwd::Net
