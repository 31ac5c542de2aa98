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
    // The IPv4 addresses (Ip4Address), owned by the entry.
    const Base::Collection::IList* GetAddressList() const { return &addresses_; }

private:
    friend class Dns;
    Base::Collection::ArrayList addresses_;
};

class IDnsEventListener {
public:
    virtual ~IDnsEventListener() = default;
    // The listener owns the entry (null on failure: E_DNS when the name is not known).
    virtual void OnDnsResolutionCompletedN(IpHostEntry* ipHostEntry, result r) = 0;
};

// Host-name resolution by the host's resolver, answered on the loop of the thread that asked.
// A Dns destroyed before the answer tells no one.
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
