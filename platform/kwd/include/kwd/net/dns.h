#pragma once

#include <memory>

#include "kwd/base/collection/array_list.h"
#include "kwd/net/end_point.h"
#include "kwd/net/net_connection.h"

namespace Kwd::Net {

// The addresses of a host name.
class IpHostEntry : public Base::Object {
public:
    ~IpHostEntry() override;
    // The addresses (Ip4Address, or Ip6Address where a name has one), owned by the entry.
    const Base::Collection::IList* GetAddressList() const { return &addresses_; }

    // Takes the address over.
    void AddAddress(Base::Object& address);

private:
    Base::Collection::ArrayList addresses_;
};

class IDnsEventListener {
public:
    virtual ~IDnsEventListener() = default;
    // The listener owns the entry (null on failure: E_DNS when the name is not known).
    virtual void OnDnsResolutionCompletedN(IpHostEntry* ipHostEntry, result r) = 0;
};

// Host-name resolution, answered on the loop of the thread that asked: the device's own
// answers first (kwd/host/network.h), else the host's resolver (IPv4 only). A Dns destroyed
// before the answer tells no one.
class Dns : public Base::Object {
public:
    Dns();
    ~Dns() override;
    // E_INVALID_STATE when the connection has not started.
    result Construct(const NetConnection& connection, IDnsEventListener& listener);
    // E_INVALID_STATE without a constructed Dns or a loop; E_INVALID_ARG for an empty name.
    result GetHostByName(const Base::String& hostName);

private:
    IDnsEventListener* listener_ = nullptr;
    std::shared_ptr<int> alive_;
};

}  // namespace Kwd::Net
