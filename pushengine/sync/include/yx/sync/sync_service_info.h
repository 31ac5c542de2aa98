// What the sync engine asks of a content type's service about its own identifiers: how to
// make native identifiers and change keys again from their stored bytes, and how its sync
// map is to be kept. The defaults make nothing and ask for the smaller map.
#pragma once

#include <cstdint>

#include "yx/base/result.h"

class YxInputStream;
class YxSyncItemIdentifier;
class YxSyncItemChangeKey;

struct YxSyncMapAttributes {
    bool fullRewrite = false;
    uint32_t cacheSize = 256;
    bool extraCreateFlag = false;
};

class YxSyncServiceInfo {
public:
    virtual ~YxSyncServiceInfo() = default;
    // A new identifier with one reference for the caller, read from the stream.
    virtual YxResult createPlatformIdFromStream(uint16_t itemType, YxInputStream* in, YxSyncItemIdentifier** out)
    {
        (void)itemType, (void)in, (void)out;
        return yx::kUnsupported;
    }
    virtual YxResult createPlatformChangeKeyFromBuffer(uint16_t itemType, const unsigned char* bytes, uint32_t length,
                                                       YxSyncItemChangeKey** out)
    {
        (void)itemType, (void)bytes, (void)length, (void)out;
        return yx::kUnsupported;
    }
    virtual void getSyncMapAttributes(YxSyncMapAttributes* attributes) { (void)attributes; }
};
