#include "kwd/net/dns.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "kwd/host/device.h"
#include "kwd/host/network.h"
#include "connection_up.h"
#include "host/per_device.h"
#include "runtime/event_loop.h"

namespace Kwd::Net {

namespace {

// An answer: the addresses as text ("a.b.c.d" or an IPv6 one), or a failure.
struct Answer {
    result r = E_SUCCESS;
    std::vector<std::string> addresses;
};

// The device's answers and the held deliveries.
struct Seam {
    std::map<std::string, Answer> set;
    bool holding = false;
    std::deque<std::function<void(bool cancelled)>> held;
};

Internal::PerDevice<Seam>& TheSeam()
{
    static Internal::PerDevice<Seam> seam;
    return seam;
}

std::vector<std::string> SplitAddresses(const std::string& text)
{
    std::vector<std::string> addresses;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        if (!item.empty()) {
            addresses.push_back(item);
        }
    }
    return addresses;
}

std::optional<Answer> DeviceAnswer(const std::string& name)
{
    std::optional<Answer> set = TheSeam().With([&](Seam& seam) -> std::optional<Answer> {
        auto found = seam.set.find(name);
        return found == seam.set.end() ? std::nullopt : std::optional<Answer>(found->second);
    });
    if (set) {
        return set;
    }
    if (auto text = Host::Device::Profile("dns", name)) {
        Answer answer;
        answer.addresses = SplitAddresses(*text);
        answer.r = answer.addresses.empty() ? Kwd::E_DNS : E_SUCCESS;
        return answer;
    }
    return std::nullopt;
}

// The host resolver's answer: the IPv4 addresses in its order, without repeats.
Answer Resolve(const std::string& name)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    Answer answer;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) {
        answer.r = Kwd::E_DNS;
        return answer;
    }
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text);
        if (std::find(answer.addresses.begin(), answer.addresses.end(), text) == answer.addresses.end()) {
            answer.addresses.emplace_back(text);
        }
    }
    ::freeaddrinfo(found);
    answer.r = answer.addresses.empty() ? Kwd::E_DNS : E_SUCCESS;
    return answer;
}

IpHostEntry* NewEntry(const Answer& answer)
{
    auto* entry = new IpHostEntry();
    for (const std::string& text : answer.addresses) {
        Base::String address(text.c_str());
        if (text.find(':') != std::string::npos) {
            entry->AddAddress(*new Ip6Address(address));
        } else {
            entry->AddAddress(*new Ip4Address(address));
        }
    }
    return entry;
}

// The host resolver's threads are detached and may outlive the process's statics: each takes
// this gate to deliver, and once the statics go (`ResolversClosed`) a late answer is dropped
// untouched. The gate itself is never destroyed, so a thread that wakes after exit began can
// still take it.
struct ResolverGate {
    std::mutex mutex;
    bool closed = false;
};

ResolverGate& TheResolverGate()
{
    static ResolverGate* gate = new ResolverGate();
    return *gate;
}

// Made after the seam (it touches it first), so destroyed before it: the gate closes while the
// seam still stands, and no resolver thread reaches the seam after that.
struct ResolversClosed {
    ResolversClosed() { TheSeam(); }
    ~ResolversClosed()
    {
        std::lock_guard<std::mutex> lock(TheResolverGate().mutex);
        TheResolverGate().closed = true;
    }
};

void CloseResolversAtExit() { static ResolversClosed closer; }

// Posts the answer to the asking loop now, or keeps it while answers are held.
void Deliver(std::weak_ptr<Internal::EventLoop> owner, std::function<void(bool cancelled)> tell)
{
    auto post = [owner, tell](bool cancelled) {
        if (auto asker = owner.lock()) {
            asker->Post([tell, cancelled] { tell(cancelled); });
        }
    };
    TheSeam().With([&](Seam& seam) {
        if (seam.holding) {
            seam.held.push_back(post);
        } else {
            post(false);
        }
    });
}

}  // namespace

IpHostEntry::~IpHostEntry() { addresses_.RemoveAll(true); }

void IpHostEntry::AddAddress(Base::Object& address) { addresses_.Add(address); }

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
    auto answered = [owner, alive, listener](const Answer& answer) {
        Deliver(owner, [alive, listener, answer](bool cancelled) {
            if (alive.expired()) {
                return;
            }
            if (cancelled) {
                listener->OnDnsResolutionCompletedN(nullptr, Kwd::E_OPERATION_CANCELED);
            } else {
                listener->OnDnsResolutionCompletedN(answer.r == E_SUCCESS ? NewEntry(answer) : nullptr, answer.r);
            }
        });
    };
    const std::string name = hostName.ToUtf8();
    if (std::optional<Answer> answer = DeviceAnswer(name)) {
        answered(*answer);
        return E_SUCCESS;
    }
    // The host's resolver blocks; it runs beside the loop.
    CloseResolversAtExit();
    std::thread([name, answered] {
        const Answer answer = Resolve(name);
        std::lock_guard<std::mutex> lock(TheResolverGate().mutex);
        if (!TheResolverGate().closed) {
            answered(answer);
        }
    }).detach();
    return E_SUCCESS;
}

}  // namespace Kwd::Net

namespace Kwd::Host {

void SetDnsAnswer(const std::string& name, const std::string& addresses, result r)
{
    Net::Answer answer;
    answer.addresses = Net::SplitAddresses(addresses);
    answer.r = r;
    Net::TheSeam().With([&](Net::Seam& seam) { seam.set[name] = answer; });
}

void HoldDnsAnswers()
{
    Net::TheSeam().With([](Net::Seam& seam) { seam.holding = true; });
}

void ReleaseDnsAnswers(bool cancel)
{
    std::deque<std::function<void(bool)>> held;
    Net::TheSeam().With([&](Net::Seam& seam) {
        seam.holding = false;
        held.swap(seam.held);
    });
    for (auto& post : held) {
        post(cancel);
    }
}

int HeldDnsAnswers()
{
    return Net::TheSeam().With([](Net::Seam& seam) { return static_cast<int>(seam.held.size()); });
}

}  // namespace Kwd::Host
