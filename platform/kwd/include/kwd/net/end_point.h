#pragma once

#include "kwd/base/string.h"

namespace Kwd::Net {

// An IPv4 address, held in host order.
class Ip4Address : public Base::Object {
public:
    // E_INVALID_ADDRESS (through Construct) for text that is not a dotted quad.
    explicit Ip4Address(const Base::String& text);
    explicit Ip4Address(unsigned long hostOrder = 0) : address_(hostOrder), valid_(true) {}
    bool IsValid() const { return valid_; }
    unsigned long GetAddress() const { return address_; }
    Base::String ToString() const;
    bool IsLoopback() const { return (address_ >> 24) == 127; }
    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override { return static_cast<int>(address_); }

private:
    unsigned long address_ = 0;
    bool valid_ = false;
};

// An IPv6 address, as text: a name may answer with one, and sockets here take none.
class Ip6Address : public Base::Object {
public:
    explicit Ip6Address(const Base::String& text) : text_(text) {}
    Base::String ToString() const { return text_; }

private:
    Base::String text_;
};

// An IPv4 address and a port.
class NetEndPoint : public Base::Object {
public:
    NetEndPoint() = default;
    NetEndPoint(const Ip4Address& address, unsigned short port) : address_(address), port_(port) {}
    const Ip4Address& GetAddress() const { return address_; }
    unsigned short GetPort() const { return port_; }
    bool Equals(const Base::Object& other) const override;

private:
    Ip4Address address_;
    unsigned short port_ = 0;
};

}  // namespace Kwd::Net
