#include "kwd/net/end_point.h"

#include <arpa/inet.h>

namespace Kwd::Net {

Ip4Address::Ip4Address(const Base::String& text)
{
    in_addr parsed{};
    valid_ = ::inet_pton(AF_INET, text.ToUtf8().c_str(), &parsed) == 1;
    address_ = valid_ ? ntohl(parsed.s_addr) : 0;
}

Base::String Ip4Address::ToString() const
{
    in_addr address{};
    address.s_addr = htonl(static_cast<uint32_t>(address_));
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return Base::String(text);
}

bool Ip4Address::Equals(const Base::Object& other) const
{
    const auto* address = dynamic_cast<const Ip4Address*>(&other);
    return address != nullptr && address->address_ == address_ && address->valid_ == valid_;
}

bool NetEndPoint::Equals(const Base::Object& other) const
{
    const auto* end = dynamic_cast<const NetEndPoint*>(&other);
    return end != nullptr && end->port_ == port_ && end->address_.Equals(address_);
}

}  // namespace Kwd::Net
