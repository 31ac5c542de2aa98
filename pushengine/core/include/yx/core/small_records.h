// The small typed records the client context and the device information pass around. The
// map-based ones share their data when copied and add no member of their own.
#pragma once

#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"

// The SIM's ICC id, country code and network code; a new record holds three null strings.
class YxSimInfo {
public:
    YxSimInfo() = default;
    YxSimInfo(const YxString& iccId, const YxString& mcc, const YxString& mnc) : iccId_(iccId), mcc_(mcc), mnc_(mnc) {}
    YxString getIccId() const { return iccId_; }
    YxString getMcc() const { return mcc_; }
    YxString getMnc() const { return mnc_; }

private:
    YxString iccId_;
    YxString mcc_;
    YxString mnc_;
};

// The engine's ping registrations, a list of YxPingRegisterInfo.
class YxPingRegisterList : public YxObjectList {
public:
    YxPingRegisterList() = default;
    explicit YxPingRegisterList(const YxObject& other) : YxObjectList(other) {}
};

#define YX_MAP_RECORD(Name)                                            \
    class Name : public YxIntArrayMap {                                \
    public:                                                            \
        Name() = default;                                              \
        explicit Name(const YxObject& other) : YxIntArrayMap(other) {} \
    }

// One ping registration: service key, description and status.
YX_MAP_RECORD(YxPingRegisterInfo);
// The three strings of an ISP configuration lookup under keys 0, 1 and 2.
YX_MAP_RECORD(YxLookupIspConfigTaskData);
// One ISP server configuration: host, port, protocol, STARTTLS and the last update time.
YX_MAP_RECORD(YxProvIspServerConfig);

#undef YX_MAP_RECORD
