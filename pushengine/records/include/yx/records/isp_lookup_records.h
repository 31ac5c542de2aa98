// The ISP configuration lookup's request and the server maps of its result.
#pragma once

#include <cstdint>

#include "yx/base/datetime.h"
#include "yx/base/maps.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"

// {0: e-mail address, 1: user name, 2: password}; the last two may be null.
class YxLookupIspConfigTaskData : public YxIntArrayMap {
public:
    enum Key : int32_t { kEmail = 0, kUserName = 1, kPassword = 2 };
    YxLookupIspConfigTaskData() = default;
    explicit YxLookupIspConfigTaskData(const YxObject& other) : YxIntArrayMap(other) {}
    YxLookupIspConfigTaskData(const YxString& email, const YxString& userName, const YxString& password)
    {
        put(kEmail, email);
        putIfNotNull(kUserName, userName);
        putIfNotNull(kPassword, password);
    }
    YxString getEmail() const { return getString(kEmail); }
    YxString getUserName() const { return getString(kUserName); }
    YxString getPassword() const { return getString(kPassword); }
};

// One mail server as the lookup service describes it; a missing element leaves its key out.
class YxProvIspServerConfig : public YxIntArrayMap {
public:
    enum Key : int32_t {
        kHostname = 0x10101A,
        kPort = 0x10101B,
        kProtocol = 0x10101C,
        kStartTLS = 0x10101D,
        kLastUpdateTime = 0x10101E,
        kSmtpAuth = 0x10101F,
        kSmtpUsername = 0x101009,
        kSmtpPassword = 0x101008,
    };
    YxProvIspServerConfig() = default;
    explicit YxProvIspServerConfig(const YxObject& other) : YxIntArrayMap(other) {}
    void setHostname(const YxString& host) { put(kHostname, host); }
    void setPort(int16_t port) { put(kPort, YxShort(port)); }
    void setProtocol(const YxString& protocol) { put(kProtocol, protocol); }
    void setIsStartTLS(bool on) { put(kStartTLS, YxBoolean(on)); }
    void setLastUpdateTime(const YxDateTime& time) { put(kLastUpdateTime, time); }
};

// The result map of a lookup that succeeded.
namespace YxIspLookupResult {
inline constexpr int32_t kDomain = 0x101016;
inline constexpr int32_t kIncoming = 0x101017;
inline constexpr int32_t kOutgoing = 0x101018;
}  // namespace YxIspLookupResult
