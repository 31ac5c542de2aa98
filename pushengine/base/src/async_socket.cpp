#include <cstdio>
#include <cstring>

#include "yx/base/async_socket.h"

void YxHostAddress::setAddr(const unsigned char* bytes, uint32_t count)
{
    count_ = count < kMaxBytes ? count : kMaxBytes;
    if (count_ > 0)
        std::memcpy(bytes_, bytes, count_);
}

uint32_t YxHostAddress::getIPv4() const
{
    uint32_t address = 0;
    if (count_ >= 4)
        std::memcpy(&address, bytes_, sizeof address);  // the processor's order, as stored
    return address;
}

void YxHostAddress::setIPv4(uint32_t address)
{
    unsigned char bytes[sizeof address];
    std::memcpy(bytes, &address, sizeof address);
    setAddr(bytes, sizeof bytes);
}

YxSockAddrIN::YxSockAddrIN(uint32_t address, uint16_t port) : port_(port)
{
    setFamily(kFamilyIPv4);
    setIPAddr(address);
}

void YxSockAddrIN::setIPAddr(uint32_t address)
{
    YxHostAddress bytes;
    bytes.setIPv4(address);
    setAddr(bytes);
}

YxString YxSockAddrIN::ntoa() const
{
    const uint32_t a = getIPAddr();
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
    return YxString(text, -1, YxStringEncoding::UTF8);
}
